// The check and the run agree: over each layout that matters, the check
// changes nothing and says what the run then does.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "archive/run_archive.h"
#include "archive_version.h"
#include "check/profile_location.h"
#include "check/run_check.h"
#include "check_capture.h"
#include "check_then_run.h"
#include "fake_identity.h"
#include "json_report.h"
#include "temp_folder.h"
#include "translated_lines.h"
#include "windows_name_model.h"

namespace {

const std::string product = "alice/Application Data/Orvel/Tessaquorin";

// The check and the tool in this process, over the profiles folder `root`,
// after `plant`. The fake clock stands still: no attempt straddles a minute,
// so `plant` runs once. With `reports`, the check's JSON report of the same
// tree is taken beside its text, before the tool runs, as the case `what`.
CheckThenRun check_then_run_here(const std::string& root, const std::function<void()>& plant,
                                 JsonReports* reports = nullptr, const std::string& what = "")
{
    return check_then_run({plant, [&root] { return snapshot_tree(root); },
                           [reports, &what] {
                               const Outcome text = run_check_captured({});
                               if (reports != nullptr)
                                   add_json_case(*reports, what, json_of_check, text,
                                                 run_check_captured({"--json"}));
                               return text;
                           },
                           [] {
                               return Outcome{run_archive(), "", ""};
                           },
                           fake_stamp});
}

struct AgreementCase {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files; // below the profiles directory
    std::vector<std::string> folders;
    int status;
    std::string verdict_holds;
    std::string archived = {}; // renamed by the run to its archive name beside it
    std::function<void(FakeIdentity&)> identity = {};
};

TEST(CheckAgreement, TheCheckChangesNothingAndSaysWhatTheRunThenDoes)
{
    const std::string db = product + "/1002/user.mdb";
    const std::string long_user(127 - 36 - 40, 'u'); // the pattern fits, the archive path not
    const AgreementCase cases[] = {
        {"archived",
         {{product + "/1001/user.mdb", "older"}, {db, "current"}},
         {},
         0,
         "would rename user.mdb to user_20240307_0905.mdb",
         db},
        // The JSON gives each character, U+1F600 as its surrogate pair.
        {"a name of UTF-8 characters, one past U+FFFF",
         {{product + "/1001/user.mdb", "older"},
          {product + "/caf\xc3\xa9\xf0\x9f\x98\x80/user.mdb", "current"}},
         {},
         0,
         "would rename user.mdb to user_20240307_0905.mdb",
         product + "/caf\xc3\xa9\xf0\x9f\x98\x80/user.mdb"},
        {"no qualifying folder: the database in the product folder",
         {{product + "/user.mdb", "loose"}, {product + "/.hidden/user.mdb", "dot"}},
         {},
         0,
         "would rename user.mdb to user_20240307_0905.mdb",
         product + "/user.mdb"},
        {"a folder named user.mdb is renamed like the file",
         {},
         {db},
         0,
         "would rename the folder user.mdb",
         db},
        {"no product folder", {{"alice/user.mdb", "x"}}, {}, 1, "there is no product folder"},
        {"no database in the chosen folder",
         {{product + "/1001/user.mdb", "older"}, {product + "/1002/readme.txt", "x"}},
         {},
         1,
         "there is no user.mdb in 1002"},
        {"no qualifying folder and no loose database",
         {{product + "/zzz", "a file"}},
         {},
         1,
         "no data subfolder qualifies"},
        {"the archive name is taken",
         {{db, "db"}, {product + "/1002/user_20240307_0905.mdb", "earlier"}},
         {},
         1,
         "archive name is taken"},
        {"the user query fails",
         {{db, "db"}},
         {},
         2,
         "the user name cannot be had",
         "",
         [](FakeIdentity& id) { id.user_query_fails = true; }},
        // The query is given 127 characters, its NUL among them.
        {"a user name of 127 characters",
         {{db, "db"}},
         {},
         2,
         "the user name cannot be had (the query failed, or its answer is empty or longer than "
         "126 characters)",
         "",
         [](FakeIdentity& id) { id.user_name = std::string(127, 'u'); }},
        {"the profiles directory holds a backslash",
         {{db, "db"}},
         {},
         2,
         "the profiles directory cannot be had",
         "",
         [](FakeIdentity& id) { id.profiles_directory += "\\x"; }},
        {"the user name is an ANSI look-alike",
         {{"zzO/Application Data/Orvel/Tessaquorin/1/user.mdb", "the look-alike account's"}},
         {},
         2,
         "the ANSI code page lacks",
         "",
         [](FakeIdentity& id) {
             id.user_name = "zzO";
             id.wide_user_name = u"zz\u03a9";
         }},
        {"the user name ends in a dot",
         {{db, "alice's"}},
         {},
         2,
         "ends in a dot",
         "",
         [](FakeIdentity& id) { id.user_name = "alice."; }},
        {"the user name is ..",
         {{"Application Data/Orvel/Tessaquorin/1/user.mdb", "x"}},
         {},
         2,
         "ends in a dot",
         "",
         [](FakeIdentity& id) { id.user_name = ".."; }},
        {"the folder that sorts last has a name too long",
         {{db, "older"}, {product + "/" + std::string(130, 'z') + "/user.mdb", "newest"}},
         {},
         2,
         "longer than 127 bytes"},
        {"the folder that sorts last ends in a dot",
         {{product + "/zzz/user.mdb", "lesser"}, {product + "/zzz./user.mdb", "last"}},
         {},
         2,
         "reads as another name or path"},
        {"the folder that sorts last ends in a space",
         {{product + "/zzz/user.mdb", "lesser"}, {product + "/zzz /user.mdb", "last"}},
         {},
         2,
         "reads as another name or path"},
        {"the folder that sorts last holds a separator",
         {{product + "/1001/user.mdb", "lesser"}, {product + "/z\\..\\1001/user.mdb", "odd"}},
         {},
         2,
         "reads as another name or path"},
        {"a file of the same name but for case",
         {{product + "/zz/user.mdb", "last"}, {product + "/ZZ", "a file"}},
         {},
         2,
         "same name"},
        // The stand-in's clock answers zeros when time(2) or localtime_r fails.
        {"the clock could not be read",
         {{db, "db"}},
         {},
         2,
         "the local time could not be read as a date",
         "",
         [](FakeIdentity& id) { id.now = SYSTEMTIME{}; }},
        {"a day the month lacks",
         {{db, "db"}},
         {},
         2,
         "the local time could not be read as a date",
         "",
         [](FakeIdentity& id) { id.now = SYSTEMTIME{2023, 2, 3, 29, 9, 5, 0, 0}; }},
        {"an hour past the day's end",
         {{db, "db"}},
         {},
         2,
         "the local time could not be read as a date",
         "",
         [](FakeIdentity& id) { id.now = SYSTEMTIME{2024, 3, 4, 7, 24, 5, 0, 0}; }},
        // The product folder's pattern fits; its subfolder's database not.
        {"the database path would not fit",
         {{product + "/1001/user.mdb", "older"},
          {product + "/" + std::string(100, 'z') + "/user.mdb", "newest"}},
         {},
         2,
         "the database path would be longer than 127 bytes"},
        {"the archive path would not fit",
         {{long_user + "/Application Data/Orvel/Tessaquorin/1002/user.mdb", "db"}},
         {},
         2,
         "archive path would be longer",
         "",
         [long_user](FakeIdentity& id) { id.user_name = long_user; }},
    };

    JsonReports reports;
    for (const AgreementCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder temp;
        const auto plant = [&] {
            reset_fake_identity(temp.path);
            if (c.identity)
                c.identity(fake_identity);
            for (const auto& file : c.files)
                plant_file(temp.path + "/" + file.first, file.second);
            for (const std::string& folder : c.folders)
                make_folders(temp.path + "/" + folder);
        };
        const CheckThenRun run = check_then_run_here(temp.path, plant, &reports, c.what);
        EXPECT_EQ(disagreements(run), "") << run.check.out;
        EXPECT_EQ(run.check.status, c.status) << run.check.out;
        EXPECT_NE(verdict_of(run.check.out).find(c.verdict_holds), std::string::npos)
            << run.check.out;
        EXPECT_EQ(run.renamed, c.archived) << "the run did not do what the check said";

        // In each language the same answer, and the same run after it: a
        // line for each line, every one in the language's words, the JSON
        // the same bytes as in English.
        std::string json;
        for (const CarriedLanguage& carried : carried_languages) {
            const char* locale = carried.locale;
            SCOPED_TRACE(locale);
            std::filesystem::remove_all(temp.path);
            make_folders(temp.path);
            plant();
            setenv("LC_ALL", locale, 1);
            const Outcome translated = run_check_captured({});
            const Outcome translated_json = run_check_captured({"--json"});
            const Tree before = snapshot_tree(temp.path);
            const int ran = run_archive();
            setenv("LC_ALL", "C.UTF-8", 1);
            if (json.empty())
                json = translated_json.out;
            EXPECT_EQ(translated.status, run.check.status) << translated.out;
            EXPECT_EQ(translated_json.out, json);
            EXPECT_EQ(ran, 0);
            EXPECT_EQ(snapshot_tree(temp.path) != before, !c.archived.empty());
            if (carried.language != carried_languages[0].language) {
                EXPECT_EQ(untranslated_lines(run.check.out, translated.out), "") << translated.out;
            }
        }
    }
    // The JSON report of each tree says what its text says.
    EXPECT_EQ(judge_json_cases(reports, "utf-8"), "");
}

TEST(CheckAgreement, ReportsEachFactOnALineOfItsOwnInOrder)
{
    TempFolder temp;
    reset_fake_identity(temp.path);
    for (const char* folder : {"1001", "1002", ".cache"})
        make_folders(temp.path + "/" + product + "/" + folder);
    write_file(temp.path + "/" + product + "/notes.txt", "x");
    write_file(temp.path + "/" + product + "/1002/user.mdb", "db");

    const std::string host_product = temp.path + "/" + product;
    Outcome check = run_check_captured({});
    EXPECT_EQ(check.out,
              "profiles directory: " + temp.path + "\n" +
                  "user name: alice\n"
                  "product folder: " +
                  host_product +
                  " (exists; entries listed: 6, qualifying: 2)\n"
                  "data subfolder: 1002\n"
                  "database: " +
                  host_product + "/1002/user.mdb (present)\n" + "archive: " + host_product +
                  "/1002/user_20240307_0905.mdb (free)\n" + "archives: none in 1002\n" +
                  "verdict: a run now would rename user.mdb to user_20240307_0905.mdb\n");

    // With no product folder, no line speaks of a folder's contents.
    std::filesystem::remove_all(temp.path + "/" + product);
    check = run_check_captured({});
    const std::string missing = host_product;
    EXPECT_EQ(check.out,
              "profiles directory: " + temp.path + "\nuser name: alice\n" +
                  "product folder: " + missing + " (not there)\n" +
                  "data subfolder: (none: there is no product folder)\n" + "database: " + missing +
                  "/user.mdb (absent)\n" + "archive: " + missing +
                  "/user_20240307_0905.mdb (not examined)\n" +
                  "verdict: a run now would change nothing: there is no product folder\n");

    // A stop at the database path: no line of a database, an archive or the
    // archives, none of which has a path.
    const std::string long_name(100, 'z');
    plant_file(temp.path + "/" + product + "/1001/user.mdb", "older");
    plant_file(temp.path + "/" + product + "/" + long_name + "/user.mdb", "db");
    check = run_check_captured({});
    EXPECT_EQ(check.out, "profiles directory: " + temp.path + "\nuser name: alice\n" +
                             "product folder: " + host_product +
                             " (exists; entries listed: 4, qualifying: 2)\n" +
                             "data subfolder: " + long_name + "\n" +
                             "verdict: a run now would stop before renaming: the database path "
                             "would be longer than 127 bytes\n");
}

// A stop names the entry that decided it, on the line where the plan
// stopped: the folder that sorts last, and its twin where there is one.
TEST(CheckAgreement, AStopNamesTheFolderThatDecidedIt)
{
    struct NamedStop {
        const char* what;
        std::vector<std::string> folders; // below the product folder
        std::vector<std::string> files;
        std::string line;
        std::string profiles_below = {}; // where the profiles directory lies in the temporary one
    };
    const std::string long_name(130, 'z');
    std::string utf8_long_name;
    for (int i = 0; i < 43; i++)
        utf8_long_name += "\xe0\xa4\x95"; // U+0915
    // Each line end grows fourfold escaped: the line must still be written.
    const std::string line_ends = "z" + std::string(126, '\n');
    std::string escaped_line_ends = "z";
    for (int i = 0; i < 126; i++)
        escaped_line_ends += "\\x0a";
    const NamedStop cases[] = {
        {"a trailing dot",
         {"1001", "zzz", "zzz."},
         {},
         "data subfolder: zzz. (sorts last; "
         "Windows reads this name as another)"},
        {"a twin, letter case aside",
         {"1001", "abc"},
         {"ABC"},
         "data subfolder: abc (sorts last; ABC is the same name to Windows)"},
        {"a name too long",
         {"1001", long_name},
         {},
         "data subfolder: " + long_name.substr(0, 127) +
             "... (sorts last; its name is longer than 127 bytes)"},
        // One fact a line, wherever the report goes: a line end in a name
        // cannot start a line of its own.
        {"a line end in the name",
         {"1001", "z\nverdict: a run now would rename"},
         {},
         "data subfolder: z\\x0averdict: a run now would rename (sorts last; Windows reads "
         "this name as another)"},
        {"a name of line ends, escaped past the room of its bytes",
         {"1001", line_ends},
         {},
         "data subfolder: " + escaped_line_ends +
             " (sorts last; Windows reads this name as another)"},
        // 43 characters of three bytes: the 127 bytes kept end inside the
        // 43rd, which is left to the "...".
        {"a name too long, cut inside a character",
         {"1001", utf8_long_name},
         {},
         "data subfolder: " + utf8_long_name.substr(0, 126) +
             "... (sorts last; its name is longer than 127 bytes)"},
        {"a name too long, its kept bytes line ends",
         {"1001", line_ends + std::string(10, '\n')},
         {},
         "data subfolder: " + escaped_line_ends +
             "... (sorts last; its name is longer than "
             "127 bytes)"},
        // The stand-in lists a folder whose path holds a wildcard, but looks
        // up no name in it: the listing was read, the look-up failed.
        {"a look-up that fails after the listing was read",
         {"1001", "1002"},
         {},
         "data subfolder: 1002 (sorts last; looking it up by this name failed: error 87)",
         "/p*q"},
    };
    JsonReports reports;
    for (const NamedStop& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder temp;
        const std::string profiles = temp.path + c.profiles_below;
        reset_fake_identity(profiles);
        for (const std::string& folder : c.folders)
            plant_file(profiles + "/" + product + "/" + folder + "/user.mdb", folder);
        for (const std::string& file : c.files)
            plant_file(profiles + "/" + product + "/" + file, "a file");

        Outcome check = run_check_captured({});
        EXPECT_EQ(check.status, 2) << check.out;
        EXPECT_NE(check.out.find("\n" + c.line + "\n"), std::string::npos) << check.out;
        EXPECT_EQ(check.out.find("\nverdict: a run now would rename"), std::string::npos)
            << check.out;
        add_json_case(reports, c.what, json_of_check, check, run_check_captured({"--json"}));
    }
    EXPECT_EQ(judge_json_cases(reports, "utf-8"), "");
}

// A size is a file's: a folder named user.mdb, renamed like the file, has
// none in the JSON report, whatever its own entry's size.
TEST(CheckAgreement, TheJsonGivesTheDatabasesSizeOnlyForAFile)
{
    TempFolder temp;
    reset_fake_identity(temp.path);
    const std::string database = temp.path + "/" + product + "/1002/user.mdb";
    plant_file(database, "12345");
    Outcome check = run_check_captured({"--json"});
    EXPECT_NE(check.out.find("\"database_present\":true,\"database_size\":5,"), std::string::npos)
        << check.out;
    std::filesystem::remove(database);
    make_folders(database + "/inside");
    check = run_check_captured({"--json"});
    EXPECT_EQ(check.status, 0) << check.out;
    EXPECT_NE(check.out.find("\"database_present\":true,\"database_size\":null,"),
              std::string::npos)
        << check.out;
}

// The longest names the check's object can hold, each byte escaped to six
// (DEL): a product folder of 125 bytes and a last folder of 127 still fit
// in one line of 2,048 bytes, whole.
TEST(CheckAgreement, TheJsonOfTheLongestNamesFitsWhole)
{
    TempFolder temp;
    const std::string product_tail = "/alice/" + product.substr(6);
    const std::size_t room = 125 - temp.path.size() - 1 - product_tail.size();
    const std::string profiles = temp.path + "/" + std::string(room, '\x7f');
    reset_fake_identity(profiles);
    const std::string last(127, '\x7f');
    plant_file(profiles + product_tail + "/1001/user.mdb", "older");
    plant_file(profiles + product_tail + "/" + last + "/user.mdb", "current");
    JsonReports reports;
    const Outcome text = run_check_captured({});
    const Outcome json = run_check_captured({"--json"});
    EXPECT_EQ(json.status, 2) << json.out;
    EXPECT_NE(json.out.find("\"data_subfolder\":\"\\u007f"), std::string::npos) << json.out;
    EXPECT_GT(json.out.size(), 1300u);
    add_json_case(reports, "the longest names", json_of_check, text, json);
    EXPECT_EQ(judge_json_cases(reports, "utf-8"), "");
}

// Where the account's own profile really is, as Windows gives it for the
// token (the stand-in: the password database's home): said beside the
// verdict, in words and in the JSON, and the verdict and status are what the
// run does, which looks only in <profiles>/<user>.
TEST(CheckAgreement, SaysWhereTheProfileIsWhenARunLooksElsewhere)
{
    struct ElsewhereCase {
        const char* what;
        std::string profile; // below the profiles directory; "" for the query failing
        bool elsewhere;
        bool with_database;
        int status;
    };
    const ElsewhereCase cases[] = {
        {"the plain name was taken: alice.CONTOSO", "alice.CONTOSO", true, true, 0},
        {"alice.000, and no product folder where a run looks", "alice.000", true, false, 1},
        {"the same folder in other letters", "ALICE", false, true, 0},
        {"the same folder with a separator doubled", "/alice", false, true, 0},
        {"the same folder with a separator at its end", "alice/", false, true, 0},
        {"the query fails: nothing is claimed", "", false, true, 0},
        {"a profile whose path takes more room than the object has",
         "alice." + std::string(225, '\x7f'), true, true, 2},
    };
    JsonReports reports;
    for (const ElsewhereCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder temp;
        reset_fake_identity(temp.path);
        fake_identity.user_profile_directory = temp.path + "/" + c.profile;
        fake_identity.user_profile_query_fails = c.profile.empty();
        // The long profile beside a long subfolder name (too long for the
        // database's path: the run stops): together more than the object
        // holds.
        const std::string subfolder = c.profile.size() > 200 ? std::string(100, '\x7f') : "1002";
        if (c.with_database)
            plant_file(temp.path + "/" + product + "/" + subfolder + "/user.mdb", "current");
        const Outcome text = run_check_captured({});
        const Outcome json = run_check_captured({"--json"});
        EXPECT_EQ(text.status, c.status) << text.out;
        const std::string line = "\nprofile elsewhere: Windows keeps this account's profile in " +
                                 temp.path + "/" + c.profile + "; a run looks in " + temp.path +
                                 "/alice\n";
        EXPECT_EQ(text.out.find(line) != std::string::npos, c.elsewhere) << text.out;
        EXPECT_EQ(json.out.find("\"profile_elsewhere\":null") == std::string::npos, c.elsewhere)
            << json.out;
        EXPECT_EQ(json.out.find("\"paths_left_out\":true") != std::string::npos,
                  c.profile.size() > 200)
            << json.out;
        add_json_case(reports, c.what, json_of_check, text, json);
    }
    EXPECT_EQ(judge_json_cases(reports, "utf-8"), "");
}

std::u16string widened(const std::string& bytes)
{
    std::u16string wide;
    for (char byte : bytes)
        wide += static_cast<char16_t>(static_cast<unsigned char>(byte));
    return wide;
}

// The AppData shell folder, read by the wide calls and compared as Windows
// compares paths: a look-alike of the folder a run looks in is another
// folder, said as elsewhere and shown as what it is ("\uff21", never "A"),
// in words and in the JSON; the value's size, its NUL and its expansion by
// their documented rules. The stand-in's ANSI code page is ISO 8859-1.
TEST(CheckAgreement, SaysWhereTheApplicationDataIsForEveryLookAlike)
{
    struct AppDataCase {
        const char* what;
        std::u16string value; // after "<temp>", the folder a run looks in being <temp>/alice
        DWORD type;
        bool terminated;
        std::string shown; // after "<temp>" on the text's line; "" where a run looks there
    };
    const AppDataCase cases[] = {
        {"where a run looks", u"/alice/AppData/Roaming", REG_EXPAND_SZ, true, ""},
        {"its older name, letter case aside", u"/ALICE/application data/", REG_SZ, true, ""},
        {"fullwidth \xef\xbc\xa1 for A", u"/alice/\uff21pplication Data", REG_EXPAND_SZ, true,
         "/alice/\\uff21pplication Data"},
        {"a fullwidth solidus for the separator", u"/alice\uff0fAppData\uff0fRoaming",
         REG_EXPAND_SZ, true, "/alice\\uff0fAppData\\uff0fRoaming"},
        {"a yen sign, which code page 932 reads as a backslash", u"/alice\u00a5Application Data",
         REG_EXPAND_SZ, true,
         "/alice\xa5"
         "Application Data"},
        {"a character past U+FFFF", u"/alice/AppData/Roaming\U0001F5C2", REG_SZ, true,
         "/alice/AppData/Roaming\\ud83d\\uddc2"},
        {"a character the code page lacks", u"/alice\u03a9", REG_SZ, true, "/alice\\u03a9"},
        {"a backslash and a name that read as that character's escape", u"/alice\\u03a9", REG_SZ,
         true, "/alice\\u005cu03a9"},
        {"a value stored without its NUL", u"/alice/Redirected", REG_EXPAND_SZ, false,
         "/alice/Redirected"},
        {"a value of no string type claims nothing", u"/elsewhere", 4 /* REG_DWORD */, true, ""},
    };
    JsonReports reports;
    for (const AppDataCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder temp;
        reset_fake_identity(temp.path);
        fake_identity.app_data_key = true;
        fake_identity.app_data = widened(temp.path) + c.value;
        fake_identity.app_data_type = c.type;
        fake_identity.app_data_terminated = c.terminated;
        plant_file(temp.path + "/" + product + "/1002/user.mdb", "current");
        const Outcome text = run_check_captured({});
        const Outcome json = run_check_captured({"--json"});
        EXPECT_EQ(text.status, 0) << text.out;
        const std::string line =
            "\napplication data elsewhere: Windows keeps this account's roaming application data "
            "in " +
            temp.path + c.shown + "; a run looks in " + temp.path + "/alice/Application Data\n";
        EXPECT_EQ(text.out.find(line) != std::string::npos, !c.shown.empty()) << text.out;
        EXPECT_EQ(text.out.find("elsewhere") != std::string::npos, !c.shown.empty()) << text.out;
        EXPECT_EQ(json.out.find("\"profile_elsewhere\":null") == std::string::npos,
                  !c.shown.empty())
            << json.out;
        if (c.value.find(u'\uff21') != std::u16string::npos) {
            EXPECT_NE(json.out.find("/alice/\\uff21pplication Data\""), std::string::npos)
                << json.out;
        }
        add_json_case(reports, c.what, json_of_check, text, json);
    }
    EXPECT_EQ(judge_json_cases(reports, "latin-1"), "");
}

// A folder of characters the ANSI code page lacks, six bytes each as
// escapes: past the line's room for it the folder is cut at a whole
// character, "..." said, and the report written whole with the status of
// ever, never refused for its length.
TEST(CheckAgreement, AFolderOfEscapesTooLongForTheLineIsCutAndSaidSo)
{
    TempFolder temp;
    reset_fake_identity(temp.path);
    fake_identity.app_data_key = true;
    fake_identity.app_data = widened(temp.path) + u"/" + std::u16string(200, u'\u03a9');
    plant_file(temp.path + "/" + product + "/1002/user.mdb", "current");
    const Outcome text = run_check_captured({});
    EXPECT_EQ(text.status, 0) << text.err;
    std::string shown = temp.path + "/";
    while (shown.size() + 6 <= 396)
        shown += "\\u03a9";
    const std::string line = "\napplication data elsewhere: Windows keeps this account's "
                             "roaming application data in " +
                             shown + "...; a run looks in " + temp.path +
                             "/alice/Application Data\n";
    EXPECT_NE(text.out.find(line), std::string::npos) << text.out;
}

// The buffer rules as documented: the value's size in bytes with its NUL,
// the expansion's in characters with its NUL, MAX_PATH each. A value or an
// expansion that does not fit claims nothing; letter case beyond ASCII is
// set aside, as Windows' uppercase table sets it aside; a variable's name
// is read whatever its letter case; "." and ".." components read away; the
// value expanded in the user's environment, whose USERPROFILE is the token's
// profile whatever the process's says.
TEST(CheckAgreement, ReadsTheApplicationDataByTheDocumentedRules)
{
    struct RuleCase {
        const char* what;
        std::string profiles; // below the temporary folder
        std::u16string value; // "<T>" the temporary folder
        bool elsewhere;
        DWORD type = REG_EXPAND_SZ;
    };
    const std::u16string long_name(259 - 1, u'z');
    const RuleCase cases[] = {
        {"letter case beyond ASCII", "/\xe4", u"<T>/\u00c4/ALICE/AppData/Roaming", false},
        {"a variable, its name in other letters", "", u"%archive_test_home%/AppData/Roaming",
         false},
        {"a variable not set is left as it is", "", u"%ARCHIVE_NOT_SET%/AppData/Roaming", true},
        {"%USERPROFILE% as the token's profile, not as the process's variable", "",
         u"%UserProfile%/AppData/Roaming", false},
        {"a \".\" and a \"..\" component read away", "",
         u"%ARCHIVE_TEST_HOME%/./AppData/Local/../Roaming", false},
        {"a \"..\" that leaves the profile", "", u"%ARCHIVE_TEST_HOME%/../AppData/Roaming", true},
        {"a \"..\" component taking the name before it away", "",
         u"<T>/bob/../alice/AppData/Roaming", false},
        // Read in the profile's folder, a relative path would name the one a
        // run looks in, and in any other folder another: it is compared as
        // written, the same answer wherever the check is run.
        {"a relative path, the check run in the profile's folder", "", u"AppData/Roaming", true},
        {"259 characters fit with the NUL", "", u"/" + long_name, true},
        {"260 do not: nothing is claimed", "", u"/z" + long_name, false},
        {"an expansion of 259 characters fits", "", u"%ARCHIVE_TEST_LONG%", true},
        {"one of 260 does not: nothing is claimed", "", u"%ARCHIVE_TEST_LONG%z", false},
        // An empty folder is no answer, as a query that fails.
        {"an empty value claims nothing", "", u"", false},
        {"an empty value of REG_SZ claims nothing", "", u"", false, REG_SZ},
        {"a value that expands to nothing claims nothing", "", u"%ARCHIVE_TEST_EMPTY%", false},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder temp;
        const std::string profiles = temp.path + c.profiles;
        reset_fake_identity(profiles);
        setenv("ARCHIVE_TEST_HOME", (profiles + "/alice").c_str(), 1);
        setenv("ARCHIVE_TEST_LONG", ("/" + std::string(258, 'y')).c_str(), 1);
        setenv("USERPROFILE", (temp.path + "/elsewhere").c_str(), 1);
        setenv("ARCHIVE_TEST_EMPTY", "", 1);
        std::u16string value = c.value;
        const std::size_t at = value.find(u"<T>");
        if (at != std::u16string::npos)
            value.replace(at, 3, widened(temp.path));
        fake_identity.app_data_key = true;
        fake_identity.app_data = value;
        fake_identity.app_data_type = c.type;
        plant_file(profiles + "/" + product + "/1002/user.mdb", "current");
        // Run in the profile's folder, where a relative value would read as
        // the folder a run looks in.
        char previous[PATH_MAX];
        ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
        ASSERT_EQ(chdir((profiles + "/alice").c_str()), 0);
        const Outcome text = run_check_captured({});
        ASSERT_EQ(chdir(previous), 0);
        EXPECT_EQ(text.status, 0) << text.out;
        EXPECT_EQ(text.out.find("application data elsewhere") != std::string::npos, c.elsewhere)
            << text.out;
    }
    unsetenv("ARCHIVE_TEST_HOME");
    unsetenv("ARCHIVE_TEST_LONG");
    unsetenv("ARCHIVE_TEST_EMPTY");
    unsetenv("USERPROFILE");
}

// The profile's two paths at every length the object can meet: each DEL of
// the profile's name is six bytes of the object and each "a" one, so that
// one more step of the sweep is one more byte. Where both paths fit, both
// are given and "false" said; else neither, and "true": never an object
// refused for a byte.
TEST(CheckAgreement, TheProfilesPathsAreGivenOrLeftOutWholeAtEveryLength)
{
    TempFolder temp;
    reset_fake_identity(temp.path);
    plant_file(temp.path + "/" + product + "/" + std::string(100, '\x7f') + "/user.mdb", "current");
    const Outcome text = run_check_captured({});
    int given = 0;
    int left_out = 0;
    for (std::size_t step = 0;; step++) {
        const std::string profile =
            temp.path + "/alice." + std::string(step / 6, '\x7f') + std::string(step % 6, 'a');
        if (profile.size() > 259)
            break;
        SCOPED_TRACE(profile.size());
        fake_identity.user_profile_directory = profile;
        const Outcome json = run_check_captured({"--json"});
        ASSERT_EQ(json.status, text.status) << json.err;
        EXPECT_EQ(json.err, "");
        ASSERT_LE(json.out.size(), 2047u);
        const bool whole = json.out.find("\"paths_left_out\":false}") != std::string::npos;
        EXPECT_TRUE(whole || json.out.find("\"paths_left_out\":true}") != std::string::npos)
            << json.out;
        EXPECT_EQ(json.out.find("\"windows_gives\"") != std::string::npos, whole) << json.out;
        (whole ? given : left_out)++;
    }
    EXPECT_GT(given, 0);
    EXPECT_GT(left_out, 0);
}

// On the host an account whose home lies at the root ("/root") has the
// profiles directory "/", which a backslash joins to the user name as
// "/\root": the stand-in's "/root", no profile elsewhere. Read as a
// Windows path it would begin with a UNC pair. Asked of the plan alone:
// nothing outside a test's folder is looked at.
TEST(CheckAgreement, AProfileBelowTheHostsRootIsWhereARunLooks)
{
    struct RootCase {
        const char* profile;
        ReportOutcome outcome;
    };
    const RootCase cases[] = {
        {"/alice", outcome_rename},
        {"//alice", outcome_rename},
        {"/alice.000", outcome_profile_elsewhere},
    };
    for (const RootCase& c : cases) {
        SCOPED_TRACE(c.profile);
        reset_fake_identity("/");
        fake_identity.user_profile_directory = c.profile;
        ArchivePlan plan = {};
        ASSERT_TRUE(copy_into_path_buffer(plan.profiles_directory, "/"));
        ASSERT_TRUE(copy_into_path_buffer(plan.user_name, "alice"));
        ASSERT_TRUE(copy_into_path_buffer(plan.product_folder,
                                          "/\\alice\\Application Data\\Orvel\\Tessaquorin"));
        ProfileLocation location;
        locate_profile(plan, location);
        EXPECT_EQ(location.outcome, c.outcome)
            << location.windows_gives.text << " against " << location.run_looks_in.text;
    }
}

TEST(CheckAgreement, ArgumentsAreHelpVersionOrAUsageError)
{
    struct ArgumentCase {
        std::vector<const char*> arguments;
        int status;
        std::string out_begins;
        std::string err;
    };
    const std::string usage =
        "usage: archive-user-db-check [--english] [--json | -h | --help | /? | --version]\n";
    // The line that names what was refused, then the usage line.
    const auto refused = [&](const std::string& why) {
        return "archive-user-db-check: " + why + "\n" + usage;
    };
    const auto unknown = [&](const std::string& argument) {
        return refused("unknown argument: \"" + argument + "\"");
    };
    const std::string long_argument(70, 'x');
    const ArgumentCase cases[] = {
        {{"-h"}, 0, usage, ""},
        {{"--help"}, 0, usage, ""},
        {{"/?"}, 0, usage, ""},
        {{"--version"}, 0, std::string("archive-user-db-check ") + archive_version + "\n", ""},
        {{"-x"}, 3, "", unknown("-x")},
        {{"--help", "--version"}, 3, "", refused("\"--version\" cannot be given with \"--help\"")},
        {{""}, 3, "", unknown("")},
        {{"--json", "--json"}, 3, "", refused("\"--json\" is given twice")},
        {{"--json", "--help"}, 3, "", refused("\"--help\" cannot be given with \"--json\"")},
        {{"--JSON"}, 3, "", unknown("--JSON")},
        // --english once, anywhere, beside one other argument; the syntax
        // has room for it once, so a second is an argument too many.
        {{"--english", "--help"}, 0, usage, ""},
        {{"--help", "--english"}, 0, usage, ""},
        {{"--english", "--version"},
         0,
         std::string("archive-user-db-check ") + archive_version + "\n",
         ""},
        {{"--english", "--english"}, 3, "", refused("\"--english\" is given twice")},
        {{"--english", "--json", "--english"}, 3, "", refused("\"--english\" is given twice")},
        {{"--english", "--english", "--help"}, 3, "", refused("\"--english\" is given twice")},
        {{"--english", "-x"}, 3, "", unknown("-x")},
        {{"-x", "--english"}, 3, "", unknown("-x")},
        {{"--English"}, 3, "", unknown("--English")},
        {{"--english="}, 3, "", unknown("--english=")},
        {{"--englis"}, 3, "", unknown("--englis")},
        {{"-english"}, 3, "", unknown("-english")},
        {{"/english"}, 3, "", unknown("/english")},
        // Look-alikes that an ANSI argument list would best-fit to ASCII:
        // fullwidth e (U+FF45), fullwidth hyphens (U+FF0D), a soft hyphen
        // (U+00AD) and the fullwidth question mark (U+FF1F), each named by
        // its escape; a byte that is no UTF-8, and a control character.
        {{"--\xef\xbd\x85nglish"}, 3, "", unknown("--\\uff45nglish")},
        {{"\xef\xbc\x8d\xef\xbc\x8djson"}, 3, "", unknown("\\uff0d\\uff0djson")},
        {{"-\xc2\xad-json"}, 3, "", unknown("-\\u00ad-json")},
        {{"/\xef\xbc\x9f"}, 3, "", unknown("/\\uff1f")},
        {{"--json\xff"}, 3, "", unknown("--json\\udcff")},
        {{"--json\x1b"}, 3, "", unknown("--json\\u001b")},
        {{"--json "}, 3, "", unknown("--json ")},
        {{" --json"}, 3, "", unknown(" --json")},
        // An argument longer than its room, cut where it is shown.
        {{long_argument.c_str()}, 3, "", unknown(std::string(60, 'x') + "...")},
    };
    TempFolder temp;
    reset_fake_identity(temp.path);
    for (const ArgumentCase& c : cases) {
        std::string given;
        for (const char* argument : c.arguments)
            given += std::string(given.empty() ? "" : " ") + "[" + argument + "]";
        SCOPED_TRACE(given);
        Outcome check = run_check_captured(c.arguments);
        EXPECT_EQ(check.status, c.status);
        EXPECT_EQ(check.out.substr(0, c.out_begins.size()), c.out_begins);
        if (c.out_begins.empty()) {
            EXPECT_EQ(check.out, "");
        }
        EXPECT_EQ(check.err, c.err);
        EXPECT_EQ(fake_identity.user_queries, 0) << "an argument still ran the check";

        // In every other language the same status, and the same words
        // exactly where --english is given anywhere, or where the answer
        // holds no words (the version); else the usage line translated.
        bool english = false;
        for (const char* argument : c.arguments)
            english = english || std::string(argument) == "--english";
        const bool wordless = c.out_begins.rfind("archive-user-db-check ", 0) == 0;
        for (const CarriedLanguage& carried : carried_languages) {
            if (carried.language == carried_languages[0].language)
                continue;
            SCOPED_TRACE(carried.locale);
            setenv("LC_ALL", carried.locale, 1);
            const Outcome translated = run_check_captured(c.arguments);
            setenv("LC_ALL", "C.UTF-8", 1);
            EXPECT_EQ(translated.status, check.status);
            if (english || wordless) {
                EXPECT_EQ(translated.out, check.out);
                EXPECT_EQ(translated.err, check.err);
            } else {
                // The usage line, first, in the language's words.
                const std::string shown = check.out + check.err;
                const std::string translated_shown = translated.out + translated.err;
                EXPECT_NE(translated_shown.substr(0, translated_shown.find('\n')),
                          shown.substr(0, shown.find('\n')));
            }
        }
    }
}

} // namespace

namespace {

// A hostile or broken profile: names of any byte, names too long, links and
// special files where folders and the database should be. The check and the
// run agree, and nothing outside the chosen folder is touched.
class HostileProfile : public testing::Test {
  protected:
    void SetUp() override
    {
        reset_fake_identity(temp.path);
        make_folders(temp.path + "/" + product + "/1001");
        write_file(temp.path + "/" + product + "/1001/user.mdb", "the lesser folder's");
    }

    // Runs the check, then the tool, over what the case planted; `archived`
    // is renamed, or nothing is.
    void expect_outcome(const std::string& archived, int check_status, const std::string& what)
    {
        const CheckThenRun run = check_then_run_here(
            temp.path, [] {}, &reports, what);
        EXPECT_EQ(disagreements(run), "") << run.check.out;
        EXPECT_EQ(run.check.status, check_status) << run.check.out;
        EXPECT_EQ(run.renamed, archived);
    }

    // The JSON report of each tree beside its text, judged once at the end.
    void TearDown() override { EXPECT_EQ(judge_json_cases(reports, "utf-8"), ""); }

    TempFolder temp;
    JsonReports reports;
};

TEST_F(HostileProfile, EveryByteInTheLastFolderName)
{
    for (int value = 1; value <= 0xFF; value++) {
        if (value == '/')
            continue;
        const char byte = static_cast<char>(value);
        for (const std::string& name : {std::string("zz") + byte, std::string("zz") + byte + "q"}) {
            SCOPED_TRACE(testing::Message()
                         << "byte " << value << (name.size() == 3 ? " last" : ""));
            const std::string folder = product + "/" + name;
            make_folders(temp.path + "/" + folder);
            write_file(temp.path + "/" + folder + "/user.mdb", "the last folder's");
            const bool dropped = name.size() == 3 && (byte == '.' || byte == ' ');
            const bool addressable = model_can_hold(std::string(1, byte), 28591) && !dropped;
            expect_outcome(addressable ? folder + "/user.mdb" : "", addressable ? 0 : 2,
                           "byte " + std::to_string(value) + (name.size() == 3 ? " last" : ""));
            remove_tree(temp.path + "/" + folder);
        }
    }
}

TEST_F(HostileProfile, LinksNamesTooLongAndSpecialFiles)
{
    const std::string root = temp.path + "/" + product;
    struct Layout {
        const char* what;
        std::function<void()> plant;
        std::string archived; // relative to the profiles directory
        int check_status;
    };
    const Layout layouts[] = {
        {"a last folder name of 255 bytes",
         [&] {
             make_folders(root + "/" + std::string(255, 'z'));
             write_file(root + "/" + std::string(255, 'z') + "/user.mdb", "unaddressable");
         },
         "", 2},
        // Neither is a folder, so neither is a data subfolder.
        {"a dangling link sorts last",
         [&] { ASSERT_EQ(symlink("nothing-here", (root + "/zzz").c_str()), 0); },
         product + "/1001/user.mdb", 0},
        {"a link loop sorts last", [&] { ASSERT_EQ(symlink("zzz", (root + "/zzz").c_str()), 0); },
         product + "/1001/user.mdb", 0},
        // As Windows' MoveFile does, the rename takes the entry itself.
        {"user.mdb is a folder",
         [&] {
             make_folders(root + "/zzz/user.mdb/inside");
             write_file(root + "/zzz/user.mdb/inside/file", "kept");
         },
         product + "/zzz/user.mdb", 0},
        {"user.mdb is a link to a file elsewhere",
         [&] {
             write_file(temp.path + "/elsewhere.mdb", "not to be touched");
             make_folders(root + "/zzz");
             ASSERT_EQ(symlink("../../../../../elsewhere.mdb", (root + "/zzz/user.mdb").c_str()),
                       0);
         },
         product + "/zzz/user.mdb", 0},
        {"user.mdb is a FIFO, which nothing may open",
         [&] {
             make_folders(root + "/zzz");
             ASSERT_EQ(mkfifo((root + "/zzz/user.mdb").c_str(), 0600), 0);
         },
         product + "/zzz/user.mdb", 0},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.what);
        for (const std::string& planted :
             {root + "/zzz", root + "/" + std::string(255, 'z'), temp.path + "/elsewhere.mdb"})
            remove_tree(planted);
        rename((root + "/1001/user_20240307_0905.mdb").c_str(), (root + "/1001/user.mdb").c_str());
        layout.plant();
        expect_outcome(layout.archived, layout.check_status, layout.what);
    }
}

} // namespace
