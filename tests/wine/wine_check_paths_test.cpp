// The Windows check under Wine names paths as Windows resolves them.
//
// Left out: an archive name held by a dangling symbolic link. Wine 8.0 lists
// no dangling link (neither a look-up of its name nor "dir /a" finds it) and
// its attribute query follows the link, so the check cannot see it there,
// and Wine's MoveFileA replaces it; Windows sees the link and refuses.

#include "json_report.h"
#include "wine_locales.h"

namespace {

// No subfolder qualifies: the composed path holds an empty component, which
// the report shows as Windows resolves it while the tool renames by it.
TEST_F(WineEndToEnd, TheDatabaseInTheProductFolderIsShownWithOneSeparator)
{
    const std::string user = "loose";
    WineCase c = {
        "user.mdb directly in the product folder", user, {{"user.mdb", file, "db"}}, "user.mdb", 0};
    c.report_holds = "\ndatabase: C:\\users\\" + user +
                     "\\Application Data\\Orvel\\Tessaquorin\\user.mdb (present)";
    check_then_run_each_form(c);
}

using WineCheckPaths = WineInLocales;

// The AppData shell folder set to a look-alike of the folder a run looks
// in: the ANSI calls would answer it best-fitted (the fullwidth "Ａ" as "A"
// in code page 1252, "¥" as "\" in 932), the very folder a run looks in.
// Read wide, it is another folder, said as elsewhere and shown as what it
// is, in the text and in the JSON, in each code page; a value Windows
// resolves to the folder a run looks in is that folder.
TEST_F(WineCheckPaths, SaysElsewhereForEveryLookAlikeOfTheApplicationData)
{
    // The suites' prefix was made as root, whose profile every program in
    // it has.
    const std::string user = "root";
    const AppDataRestored restore;
    plant({{in_product(user, "1002/user.mdb"), file, "db"}});
    struct LookAlikeCase {
        const char* locale;
        const char* encoding; // Python's name of the ANSI code page
        std::string value;    // in UTF-8
        std::string shown;    // the text's bytes; "" where a run looks there
        std::string json;     // the JSON's windows_gives
    };
    const LookAlikeCase cases[] = {
        {"C.UTF-8", "cp1252", "%USERPROFILE%\\\xef\xbc\xa1pplication Data",
         "C:\\users\\root\\\\uff21pplication Data",
         "C:\\\\users\\\\root\\\\\\uff21pplication Data"},
        {"ja_JP.UTF-8", "cp932",
         "C:\\users\\root\xc2\xa5"
         "Application Data",
         "C:\\users\\root\\u00a5Application Data", "C:\\\\users\\\\root\\u00a5Application Data"},
        {"ja_JP.UTF-8", "cp932", "C:\\users\\root\\Application Data", "", ""},
        // "é", which 932 lacks, and a folder named as its escape: never
        // shown alike.
        {"ja_JP.UTF-8", "cp932", "C:\\users\\root\xc3\xa9", "C:\\users\\root\\u00e9",
         "C:\\\\users\\\\root\\u00e9"},
        {"ja_JP.UTF-8", "cp932", "C:\\users\\root\\u00e9", "C:\\users\\root\\u005cu00e9",
         "C:\\\\users\\\\root\\\\u00e9"},
        // What Windows reads away before the file system sees a path: a
        // ".." component, and dots and spaces at the end; a "\\?\" path
        // is handed over as written, its prefix standing for nothing.
        {"C.UTF-8", "cp1252", "%USERPROFILE%\\AppData\\Local\\..\\Roaming. ", "", ""},
        {"C.UTF-8", "cp1252", "\\\\?\\C:\\users\\root\\AppData\\Roaming", "", ""},
        {"C.UTF-8", "cp1252", "\\\\?\\C:\\users\\root\\AppData\\Roaming.",
         "\\\\?\\C:\\users\\root\\AppData\\Roaming.",
         "\\\\\\\\?\\\\C:\\\\users\\\\root\\\\AppData\\\\Roaming."},
    };
    JsonReports reports[2];
    ASSERT_NE(locale_folder, nullptr);
    for (const LookAlikeCase& c : cases) {
        SCOPED_TRACE(c.value);
        set_app_data(c.value);
        CodePageLocale in_locale(locale_folder->path, c.locale);
        Outcome text, json;
        ASSERT_NO_FATAL_FAILURE(check_app_data_reports(user, c.shown, text, json));
        if (!c.json.empty()) {
            EXPECT_NE(json.out.find("\"windows_gives\":\"" + c.json + "\""), std::string::npos)
                << json.out;
        }
        add_json_case(reports[std::string(c.encoding) == "cp932" ? 1 : 0], c.value, json_of_check,
                      text, json);
    }
    EXPECT_EQ(judge_json_cases(reports[0], "cp1252"), "");
    EXPECT_EQ(judge_json_cases(reports[1], "cp932"), "");
}

} // namespace
