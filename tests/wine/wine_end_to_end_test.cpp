// The shipped Windows executable, run under Wine in a throwaway prefix.
// Each case plants folders and files, runs the tool and checks every planted
// tree afterwards: which names exist and that every file keeps its bytes.
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "translated_lines.h"
#include "wine_deployment.h"

namespace {

TEST_F(WineEndToEnd, EachCaseEndsAsItExpects)
{
    const std::string long_user(130, 'n');
    const std::string cut_user(55, 'u'); // C:\users\<55>\...\1002\user_YYYYMMDD_HHMM.mdb is 127
    const std::string over_user(56, 'v');
    const WineCase cases[] = {
        {"archived",
         "ann",
         {{"1001/user.mdb", file, "older"},
          {"1002/user.mdb", file, "current"},
          {"1002/notes.txt", file, "left alone"}},
         "1002/user.mdb",
         0},
        {"arguments are ignored",
         "arg",
         {{"1002/user.mdb", file, "db"}},
         "1002/user.mdb",
         0,
         {"/?", "--help", "C:\\Windows\\system.ini", "x y"}},
        {"database absent",
         "bea",
         {{"1001/user.mdb", file, "older"}, {"1002/readme.txt", file, "no database"}},
         "",
         1},
        {"no product folder",
         "cal",
         {},
         "",
         1,
         {},
         {},
         {},
         {{"cal/Application Data/Orvel/other/1/user.mdb", file, "another product"},
          {"cal/Application Data/user.mdb", file, "loose"}}},
        {"no qualifying folder: the loose database in the product folder",
         "dot",
         {{"user.mdb", file, "loose"},
          {".cache/user.mdb", file, "dot folder"},
          {"zzz", file, "a file"}},
         "user.mdb",
         0},
        archives("digits before upper case", "ord1", "9999", "A", "A"),
        archives("upper case before lower case", "ord2", "Zeta", "alpha", "alpha"),
        // Redirected, the report carries the name as the tool sees it: ANSI bytes.
        archives("lower case before the ANSI code page's upper half", "ord3", "zzzz",
                 "\xc3\xa9t\xc3\xa9", "\xe9t\xe9"),
        {"name order, not numeric; a prefix sorts first",
         "ord4",
         {database_in("acct10"), database_in("acct9"), database_in("acct")},
         "acct9/user.mdb",
         0},
        {"files and dot names are passed over",
         "pass",
         {{"1001/user.mdb", file, "the one"},
          {".backup/user.mdb", file, "dot folder"},
          {"zzz", file, "a file"}},
         "1001/user.mdb",
         0},
        {"a hidden folder is still a candidate",
         "hid",
         {database_in("1001"), {"zz", hidden_folder, ""}, database_in("zz")},
         "zz/user.mdb",
         0},
        {"a system folder is still a candidate",
         "sys",
         {database_in("1001"), {"zz", system_folder, ""}, database_in("zz")},
         "zz/user.mdb",
         0},
        {"a user name outside ASCII", "J\xc3\xa9r\xc3\xb4me", {database_in("1")}, "1/user.mdb", 0},
        {"a user name with a space", "Ann Lee", {database_in("1")}, "1/user.mdb", 0},
        // Outside the ANSI code page the name reaches the tool as "?", which
        // no file name holds: the run stops.
        stops("the last folder's name is outside the ANSI code page", "cjk", "1001", "\xe6\x97\xa5",
              unaddressable),
        {"the database is held open by the application",
         "held",
         {{"1002/user.mdb", file, "in use"}},
         "",
         1,
         {},
         "1002/user.mdb",
         "held open by another program"},
        // The check's look shares every access, as the rename's does: a
        // holder with delete access that lets others delete is no obstacle.
        {"the database is held open by a program that lets it be moved",
         "shdel",
         {{"1002/user.mdb", file, "open, sharing delete"}},
         "1002/user.mdb",
         0,
         {},
         "1002/user.mdb",
         "",
         {},
         true},
        {"a user name too long for the answer",
         long_user,
         {{"1/user.mdb", file, "too long"}},
         "",
         2,
         {},
         {},
         {},
         {{"Application Data/Orvel/Tessaquorin/1/user.mdb", file, "empty name's"},
          {in_product("root", "1/user.mdb"), file, "the account's"}}},
        {"the longest user name whose archive path fits",
         cut_user,
         {{"1002/user.mdb", file, "fits"}},
         "1002/user.mdb",
         0},
        {"one byte longer", over_user, {{"1002/user.mdb", file, "over"}}, "", 2},
        // Names Windows reads as another name or path stop the run: it never
        // falls back to a lesser folder, nor reaches another one.
        stops("the last folder ends in a dot, which Windows drops", "tdot", "zzz", "zzz.",
              unaddressable),
        stops("the last folder ends in a space", "tsp", "zzz", "zzz ", unaddressable),
        {"a fullwidth solidus reads as a separator into another profile",
         "fws",
         {database_in("1001"),
          {"z\xef\xbc\x8f..\xef\xbc\x8f..\xef\xbc\x8f..\xef\xbc\x8f..\xef\xbc\x8f.."
           "\xef\xbc\x8fother",
           folder, ""}},
         "",
         2,
         {},
         {},
         {},
         {{"other/user.mdb", file, "another user's"}}},
        stops("a look-alike of a lesser folder sorts last", "omega", "zzO", "zz\xce\xa9",
              ambiguous),
        stops("folders that differ only in letter case", "twin", "ABC", "abc", ambiguous),
        stops("a wildcard in the last folder's name", "wild", "1001", "zz*", unaddressable),
        {"a user name with a look-alike",
         "b\xce\xa9"
         "b",
         {{"1/user.mdb", file, "the user's"}},
         "",
         2,
         {},
         {},
         {},
         {{in_product("bOb", "1/user.mdb"), file, "the look-alike account's"}}},
        {"a user name ending in a dot",
         "dan.",
         {{"1/user.mdb", file, "the user's"}},
         "",
         2,
         {},
         {},
         {},
         {{in_product("dan", "1/user.mdb"), file, "another account's"}}},
    };
    ASSERT_EQ(windows_path_of(in_product(cut_user, "1002/user_20240307_0905.mdb")).size(), 127u);

    for (const WineCase& c : cases)
        check_then_run_each_form(c);
}

TEST_F(WineEndToEnd, ASecondRunInTheSameMinuteIsRefused)
{
    const std::string db = in_product("twice", "1002/user.mdb");
    std::string started;
    Outcome first, again;
    Tree before;
    // Straddling a minute, the second run may rightly archive: planted and
    // run again.
    ASSERT_TRUE(in_one_minute([&](const std::string& stamp) {
        started = stamp;
        remove_planted();
        plant({{db, file, "first"}});
        first = run_started_under_wine({tool}, "twice");
        write_file(users + "/" + db, "second");
        before = snapshot(users, {"twice/Application Data"});
        again = run_started_under_wine({tool}, "twice");
    })) << "every attempt straddled a minute";
    ASSERT_EQ(first.status, 0);
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.out + again.err, "");
    Tree after = snapshot(users, {"twice/Application Data"});
    EXPECT_EQ(after, before);
    EXPECT_EQ(after[in_product("twice", "1002/user_" + started + ".mdb")], "first");
    EXPECT_EQ(after[db], "second");
}

// On a console (here a pseudo-terminal, which Wine makes one) the check
// writes characters, not ANSI bytes: Wine shows them as UTF-8. Redirected,
// the same report holds the ANSI byte 0xE9.
TEST_F(WineEndToEnd, TheCheckShowsNamesAsCharactersOnAConsole)
{
    plant({{in_product("tty", "\xc3\xa9t\xc3\xa9/user.mdb"), file, "db"}});
    const std::string command = "'" + wine + "' '" + check_tool + "'";
    Outcome on_console = spawn({"script", "-qec", command, "/dev/null"}, "tty");
    EXPECT_EQ(on_console.status, 0) << on_console.out;
    EXPECT_NE(on_console.out.find("data subfolder: \xc3\xa9t\xc3\xa9"), std::string::npos)
        << on_console.out;
    Outcome redirected = run_check_under_wine({}, "tty");
    EXPECT_NE(redirected.out.find("data subfolder: \xe9t\xe9\r\n"), std::string::npos)
        << redirected.out;
}

// One row for each shipped program, read by both the test of the PE headers and the test of the
// resources. A new program added to the table is covered by both.
struct ShippedProgram {
    std::string path;
    // The name the version resource must give as OriginalFilename; without its ".exe" it must also
    // be the InternalName.
    std::string file_name;
    std::string subsystem; // as objdump names it
    bool words;            // carries the string tables
};

const ShippedProgram shipped[] = {
    {tool, "archive-user-db.exe", "(Windows CUI)", false},
    {windowless_tool, "archive-user-dbw.exe", "(Windows GUI)", false},
    {check_tool, "archive-user-db-check.exe", "(Windows CUI)", true},
    {ARCHIVE_WINDOWS_PRUNE_EXE, "archive-user-db-prune.exe", "(Windows CUI)", true},
    {ARCHIVE_WINDOWS_PRUNE_TWIN_EXE, "archive-user-db-prunew.exe", "(Windows GUI)", true},
};

// The value objdump -p prints after `field`, up to the line's end.
std::string pe_field(const std::string& dump, const std::string& field)
{
    // The leading newline ties the field to the start of a line. Without it, "Subsystem" would
    // match inside "MajorSubsystemVersion".
    std::size_t at = dump.find("\n" + field);
    // An absent field reads as empty, so the caller's comparison fails with a message instead of
    // the substr below being given a bad position.
    if (at == std::string::npos)
        return "";
    // Skips the padding between name and value but not a newline, so a field without a value gives
    // "" and not the next line. The rest of the line is kept whole: a subsystem line holds a
    // number and then "(Windows CUI)", which is why the caller searches that value but compares
    // the version numbers for equality.
    std::size_t start = dump.find_first_not_of(" \t", at + 1 + field.size());
    return dump.substr(start, dump.find('\n', start) - start);
}

// A plain TEST without the Wine fixture: objdump reads the files on the host and none of the
// programs is run.
TEST(WindowsExecutable, ImportsOnlyWindowsOwnLibrariesAndKeepsItsPeHeaders)
{
    // A program that needs a DLL from the compiler's own runtime would not start on a machine
    // without that toolchain. The names are compared with their letter case, as objdump prints
    // them from the import table.
    const std::set<std::string> allowed = {"KERNEL32.dll", "ADVAPI32.dll", "USERENV.dll",
                                           "msvcrt.dll"};
    for (const ShippedProgram& program : shipped) {
        SCOPED_TRACE(program.file_name);
        Outcome dump = spawn({MINGW_OBJDUMP, "-p", program.path}, "root");
        ASSERT_EQ(dump.status, 0) << dump.err;
        std::set<std::string> imported;
        const std::string marker = "DLL Name: ";
        for (std::size_t at = dump.out.find(marker); at != std::string::npos;
             at = dump.out.find(marker, at + 1)) {
            std::size_t start = at + marker.size();
            imported.insert(dump.out.substr(start, dump.out.find('\n', start) - start));
        }
        // Without this, a dump in which the marker never occurs would leave the set empty and the
        // loop below would pass having checked nothing.
        EXPECT_FALSE(imported.empty());
        for (const std::string& dll : imported)
            EXPECT_EQ(allowed.count(dll), 1u) << dll << " is not one of Windows' own";

        EXPECT_NE(pe_field(dump.out, "Subsystem").find(program.subsystem), std::string::npos);
        // Together with the minor version this gives 6.1, which is Windows 7: the loader of an
        // older Windows refuses the program.
        EXPECT_EQ(pe_field(dump.out, "MajorSubsystemVersion"), "6");
        EXPECT_EQ(pe_field(dump.out, "MinorSubsystemVersion"), "1");
        // DEP (NX_COMPAT 0x100) and ASLR (DYNAMIC_BASE 0x40, HIGH_ENTROPY_VA 0x20).
        unsigned long characteristics =
            std::strtoul(pe_field(dump.out, "DllCharacteristics").c_str(), nullptr, 16);
        // 0x100 + 0x40 + 0x20 = 0x160. The mask demands these three bits and lets others be set; a
        // missing field parses as 0 and fails.
        EXPECT_EQ(characteristics & 0x160u, 0x160u) << std::hex << characteristics;
        EXPECT_NE(pe_field(dump.out, "Time/Date").find("1970"), std::string::npos)
            << "a link time stamp makes every build's bytes differ";
    }
}

// What Windows itself reads from each program's resources.
TEST_F(WineEndToEnd, EachProgramCarriesItsVersionAndOneManifest)
{
    for (const ShippedProgram& program : shipped) {
        SCOPED_TRACE(program.file_name);
        Outcome inspected = run_under_wine({helpers + "/read_resources.exe", program.path}, "root");
        ASSERT_EQ(inspected.status, 0) << inspected.err;
        std::string text; // the helper's C runtime ends its lines with CR LF
        for (char c : inspected.out)
            text += c == '\r' ? "" : std::string(1, c);
        inspected.out = text;
        const std::string name = program.file_name.substr(0, program.file_name.size() - 4);
        // Every language of the string tables: in their order in the version
        // resource's translations, and as the tables' languages in number
        // order, which only the check and the prune carry.
        std::string translations;
        std::vector<std::string> descriptions = {""};
        std::set<std::string> table_languages;
        for (const CarriedLanguage& carried : carried_languages) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "%04x", carried.language);
            translations += (translations.empty() ? "" : " ") + std::string(hex);
            descriptions.push_back("." + std::string(hex));
            table_languages.insert(hex);
        }
        std::string tables;
        for (const std::string& language : table_languages)
            tables += (tables.empty() ? "" : " ") + language;
        const std::vector<std::string> expected = {
            "FileVersion=" ARCHIVE_VERSION, "ProductVersion=" ARCHIVE_VERSION,
            "ProductName=archive-user-db", "InternalName=" + name,
            "OriginalFilename=" + program.file_name,
            "LegalCopyright=Copyright (c) 2026 the archive-user-db authors", "manifests=1",
            "asInvoker=1", "activeCodePage=0", "Translation=" + translations,
            // Only the check and the prune have words to write.
            "string tables=" + (program.words ? tables : "")};
        for (const std::string& line : expected)
            EXPECT_NE(inspected.out.find(line + "\n"), std::string::npos) << line << "\n"
                                                                          << inspected.out;
        for (const std::string& language : descriptions) {
            const std::size_t at = inspected.out.find("FileDescription" + language + "=");
            EXPECT_NE(at, std::string::npos) << language;
            // Not empty: the description the language's table gives.
            const std::size_t value = at + language.size() + 16;
            EXPECT_FALSE(at == std::string::npos || inspected.out.compare(value, 1, "\n") == 0)
                << language;
        }
    }
}

// The deployment files, as an administrator uses them: the programs in
// Program Files, then the logon task or the Run key.
class WineDeployment : public WineEndToEnd {
  protected:
    void SetUp() override
    {
        WineEndToEnd::SetUp();
        // The folder that %ProgramFiles%\archive-user-db in the task definition names, seen from
        // the Unix side. The two must stay the same.
        installed = wine_prefix->drive_c + "/Program Files/archive-user-db";
        make_folders(installed);
        // Only the windowless program is installed, as it is the one the task's command starts.
        write_file(installed + "/archive-user-dbw.exe", read_file(windowless_tool));
    }

    void TearDown() override
    {
        // The path holds a space, so it is passed as an argument of its own and not inside a shell
        // command.
        spawn({"/bin/rm", "-rf", installed}, "root");
        WineEndToEnd::TearDown();
    }

    std::string installed;
};

TEST_F(WineDeployment, TheLogonTaskRegistersAndIsRemovedAgain)
{
    // Wine's scheduler keeps a registered task as a file at this path, so the file's presence and
    // later absence stand for registration and removal.
    const std::string task =
        wine_prefix->drive_c + "/windows/system32/tasks/archive-user-db/At logon";
    // Comes before the install script, which needs a running scheduler to register with. The
    // helper also restarts the Wine server.
    ASSERT_TRUE(start_task_scheduler());

    Outcome installed_task =
        run_under_wine({"cmd", "/c", z_drive_path_of(deploy + "/install-task.cmd")}, "root");
    ASSERT_EQ(installed_task.status, 0) << installed_task.out << installed_task.err;
    ASSERT_TRUE(exists(task)) << "no task registered";
    // Wine keeps the description and settings; it drops the trigger, the
    // principal and the command, which its scheduler does not model.
    const std::string registered = read_file(task);
    for (const char* expected : {"<URI>\\archive-user-db\\At logon</URI>",
                                 "<MultipleInstancesPolicy>IgnoreNew</MultipleInstancesPolicy>",
                                 "<ExecutionTimeLimit>PT1M</ExecutionTimeLimit>"})
        EXPECT_NE(registered.find(expected), std::string::npos) << expected << "\n" << registered;

    // What Wine does not keep, read from the definition itself.
    const std::string text = task_definition_text("archive-user-db-task.xml");
    // These settings decide who the task runs for and how: at logon, for the built-in Users group
    // (S-1-5-32-545), in the user's own session and without raised rights. The quotes around the
    // command are needed because %ProgramFiles% expands to a path with a space.
    for (const char* expected :
         {"<LogonTrigger>", "<GroupId>S-1-5-32-545</GroupId>",
          "<LogonType>InteractiveToken</LogonType>", "<RunLevel>LeastPrivilege</RunLevel>",
          "<Command>\"%ProgramFiles%\\archive-user-db\\archive-user-dbw.exe\"</Command>"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;

    Outcome removed =
        run_under_wine({"cmd", "/c", z_drive_path_of(deploy + "/remove-task.cmd")}, "root");
    EXPECT_EQ(removed.status, 0) << removed.out << removed.err;
    // Tells something only because the same path was seen to exist after the install.
    EXPECT_FALSE(exists(task)) << "the task is still registered";
}

// Wine runs the Run key's entries when wineboot starts the prefix, as
// Windows does at logon.
TEST_F(WineDeployment, TheRunKeyArchivesAtStartAndIsRemovedAgain)
{
    const std::string db = in_product("runkey", "1002/user.mdb");
    plant({{db, file, "at logon"}});
    // Imported before the simulated logon, since wineboot runs the entries it finds when it
    // starts.
    Outcome imported =
        run_under_wine({"reg", "import", z_drive_path_of(deploy + "/install-run-key.reg")}, "root");
    ASSERT_EQ(imported.status, 0) << imported.err;

    // True only if user.mdb vanishes within about ten seconds (100 waits of 100 ms) and an archive
    // bears the minute from before the boot or from after the wait. A mere disappearance is not
    // enough.
    EXPECT_TRUE(logon_archives(users, db, "runkey"))
        << "the Run entry did not archive the database";

    Outcome removed =
        run_under_wine({"reg", "import", z_drive_path_of(deploy + "/remove-run-key.reg")}, "root");
    EXPECT_EQ(removed.status, 0) << removed.err;
    Outcome query = run_under_wine(
        {"reg", "query", "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Run"}, "root");
    // Looks for the product's name alone, so other programs' entries under the same key do not
    // disturb the test.
    EXPECT_EQ(query.out.find("archive-user-db"), std::string::npos) << query.out;
}

} // namespace
