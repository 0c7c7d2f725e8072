// The Windows check under Wine tells the truth: a lost report is status 4
// while the tool stays silent; a console is shown no control character of a
// name, and a file gets the tool's bytes with Windows line ends; the archives
// line counts what earlier runs left.
//
// Left out: a folder the Unix account may not write, and a user.mdb that is a
// symbolic link. Wine opens such a folder for adding a file without looking
// at the Unix permissions, and its MoveFileA follows the link where Windows
// moves the link itself, so no case there could assert Windows' behaviour.
#include "json_report.h"
#include "wine_case.h"

namespace {

// `program` with `arguments`, its standard output redirected as `redirect`
// (a shell redirection) says, as `user`.
Outcome run_redirected(const std::string& redirect, const std::string& program,
                       const std::vector<std::string>& arguments, const std::string& user)
{
    std::vector<std::string> command = {"/bin/sh", "-c", "exec " + redirect + " \"$0\" \"$@\"",
                                        wine, program};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return spawn(command, user);
}

TEST_F(WineEndToEnd, AReportThatCannotBeWrittenIsStatusFour)
{
    const std::string redirects[] = {">/dev/full", ">&-"};
    const std::vector<std::string> asked[] = {{}, {"-h"}, {"/?"}, {"--version"}};
    const std::string database = in_product("lost", "1002/user.mdb");
    for (const std::string& redirect : redirects) {
        for (const std::string& program : {tool, windowless_tool}) {
            SCOPED_TRACE(redirect + " " + program);
            remove_planted();
            plant({{database, file, "db"}});
            Outcome checked = run_redirected(redirect, check_tool, {}, "lost");
            EXPECT_EQ(checked.status, 4);
            EXPECT_NE(checked.err.find("standard output could not be written"), std::string::npos)
                << checked.err;
            Outcome ran = run_redirected(redirect, program, {}, "lost");
            EXPECT_EQ(ran.status, 0);
            EXPECT_EQ(ran.err, "");
            EXPECT_FALSE(exists(users + "/" + database)) << "the run did not rename";
        }
        for (const std::vector<std::string>& arguments : asked) {
            SCOPED_TRACE(redirect + " " + (arguments.empty() ? "" : arguments[0]));
            Outcome checked = run_redirected(redirect, check_tool, arguments, "lost");
            EXPECT_EQ(checked.status, 4);
        }
    }
}

// Wine's console wraps long lines and adds its own cursor sequences, so the
// console's copy is searched; the file's copy is compared whole, line by line.
TEST_F(WineEndToEnd, AConsoleIsShownEscapesWhereAFileGetsTheBytes)
{
    struct Shown {
        const char* what;
        std::string user;
        std::string planted; // the unix name Wine keeps for a name
        std::string line_in_file;
        std::string line_on_console;
        std::string never_on_console;
    };
    const Shown cases[] = {
        {"code page 1252's undefined 8D, a C1 control on the console", "c1a",
         in_product("c1a", "zz\xc2\x8d/user.mdb"), "data subfolder: zz\x8d",
         "data subfolder: zz\\x8d", "\xc2\x8d"},
        {"undefined 9D", "c1b", in_product("c1b", "zz\xc2\x9d/user.mdb"), "data subfolder: zz\x9d",
         "data subfolder: zz\\x9d", "\xc2\x9d"},
        {"undefined 81", "c1c", in_product("c1c", "zz\xc2\x81/user.mdb"), "data subfolder: zz\x81",
         "data subfolder: zz\\x81", "\xc2\x81"},
        // Byte 9B of code page 1252 is a printable character.
        {"9B, a single right angle quotation mark", "c1d",
         in_product("c1d", "zz\xe2\x80\xba/user.mdb"), "data subfolder: zz\x9b",
         "data subfolder: zz\xe2\x80\xba", "\\x9b"},
        {"a user name holding a C1 control", "u\xc2\x9d", in_product("u\xc2\x9d", "1/user.mdb"),
         "user name: u\x9d", "user name: u\\x9d", "\xc2\x9d"},
    };
    for (const Shown& c : cases) {
        SCOPED_TRACE(c.what);
        remove_planted();
        plant({{c.planted, file, "db"}});
        const std::string command = "'" + wine + "' '" + check_tool + "'";
        Outcome on_console = spawn({"script", "-qec", command, "/dev/null"}, c.user);
        Outcome redirected = run_check_under_wine({}, c.user);
        EXPECT_EQ(on_console.status, 0) << on_console.out;
        EXPECT_EQ(redirected.status, 0) << redirected.out;
        EXPECT_NE(on_console.out.find(c.line_on_console), std::string::npos) << on_console.out;
        EXPECT_EQ(on_console.out.find(c.never_on_console), std::string::npos) << on_console.out;

        // The file: the tool's bytes, every line ended by CR LF, no escape.
        EXPECT_NE(redirected.out.find("\n" + c.line_in_file + "\r\n"), std::string::npos)
            << redirected.out;
        EXPECT_EQ(redirected.out.find("\\x"), std::string::npos) << redirected.out;
        std::size_t lines = 0;
        for (std::size_t at = redirected.out.find('\n'); at != std::string::npos;
             at = redirected.out.find('\n', at + 1), lines++)
            EXPECT_TRUE(at > 0 && redirected.out[at - 1] == '\r') << "a bare LF at " << at;
        EXPECT_GE(lines, 7u);
        ASSERT_EQ(redirected.out.substr(redirected.out.size() - 2), "\r\n");
    }
}

// The sizes come from Windows' own listing: a sparse file past 4 GiB needs
// its high word.
TEST_F(WineEndToEnd, TheArchivesLineCountsWhatEarlierRunsLeft)
{
    const std::string user = "kept";
    std::vector<Planted> planted = {
        {in_product(user, "1002/user.mdb"), file, "db"},
        {in_product(user, "1002/user_20240101_0101.mdb"), file, ""},
        {in_product(user, "1002/user_20261218_0905.mdb"), file, ""},
        {in_product(user, "1002/user_20261218_0906.mdb.bak"), file, "x"},
        {in_product(user, "1002/user_20261318_0905.mdb"), file, "x"},
        {in_product(user, "1002/user_2026121_80905.mdb"), file, "x"},
        {in_product(user, "1002/user_20261219_0905.mdb"), folder, ""},
    };
    plant(planted);
    const std::string folder = users + "/" + in_product(user, "1002/");
    ASSERT_EQ(truncate((folder + "user_20240101_0101.mdb").c_str(), 5LL << 30), 0);
    ASSERT_EQ(truncate((folder + "user_20261218_0905.mdb").c_str(), 200LL << 20), 0);
    Outcome checked = run_check_under_wine({}, user);
    EXPECT_EQ(checked.status, 0) << checked.out;
    EXPECT_NE(checked.out.find("\r\narchives: 2 in 1002, newest user_20261218_0905.mdb "
                               "(2026-12-18 09:05), 5 GiB in all\r\n"),
              std::string::npos)
        << checked.out;

    remove_planted();
    plant({{in_product(user, "1002/user.mdb"), file, "db"}});
    checked = run_check_under_wine({}, user);
    EXPECT_NE(checked.out.find("\r\narchives: none in 1002\r\n"), std::string::npos) << checked.out;
}

// Windows renames a folder only where it may add a subfolder: the check
// asks for that, and Wine grants it as the run then finds.
TEST_F(WineEndToEnd, AFolderNamedUserMdbIsProbedAsAFolder)
{
    check_then_run_program({"a folder named user.mdb",
                            "dirdb",
                            {{"1002/user.mdb/inside", file, "kept"}},
                            "1002/user.mdb",
                            0,
                            {},
                            {},
                            "would rename the folder user.mdb"},
                           tool);
}

// The user's AppData shell folder, as Windows keeps it in HKCU and Wine
// honours it: redirected, the check says where it is, in words and in the
// JSON, and its answer is still the run's, which looks only in the
// profile's "Application Data". Under Wine the profile folder itself is
// always C:\users\<user>: that case is the host tests'.
TEST_F(WineEndToEnd, SaysWhereTheApplicationDataIsWhenRedirected)
{
    // The suites' prefix was made as root, and every program in it, whatever
    // its USER, expands %USERPROFILE% and %USERNAME% as root's: the one user
    // whose environment is its own here.
    const std::string user = "root";
    const AppDataRestored restore;
    plant({{in_product(user, "1002/user.mdb"), file, "db"}});
    struct RedirectCase {
        std::string value;
        std::string gives; // "" where the run's folder is the one
    };
    const RedirectCase cases[] = {
        {"%USERPROFILE%\\AppData\\Roaming", ""},
        {"%USERPROFILE%\\Application Data", ""},
        {"C:\\USERS\\ROOT\\APPDATA\\ROAMING", ""},
        {"%USERPROFILE%\\AppData\\Roaming\\", ""},
        {"%USERPROFILE%\\Redirected", "C:\\users\\root\\Redirected"},
        {"\\\\server\\share\\%USERNAME%\\AppData", "\\\\server\\share\\root\\AppData"},
        {"C:\\users\\other\\AppData\\Roaming", "C:\\users\\other\\AppData\\Roaming"},
    };
    JsonReports reports;
    for (const RedirectCase& c : cases) {
        SCOPED_TRACE(c.value);
        set_app_data(c.value);
        Outcome text, json;
        ASSERT_NO_FATAL_FAILURE(check_app_data_reports(user, c.gives, text, json));
        add_json_case(reports, c.value, json_of_check, text, json);
    }
    EXPECT_EQ(judge_json_cases(reports, "cp1252"), "");
}

} // namespace
