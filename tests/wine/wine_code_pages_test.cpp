// The shipped programs under the ANSI code pages of East Asian Windows, whose
// characters are two bytes: a lead byte of 0x81 or above and a trail byte that
// can be `\`, `|` or an ASCII letter. Each case runs the check and the tool
// with the locale of its code page.
#include "json_report.h"
#include "wine_locales.h"

namespace {

class WineCodePages : public WineInLocales {
  protected:
    // The case with the ANSI code page of `locale` ("C.UTF-8" gives 1252).
    void check_then_run_in(const std::string& locale, const WineCase& c)
    {
        SCOPED_TRACE(locale);
        ASSERT_NE(locale_folder, nullptr);
        CodePageLocale in_locale(locale_folder->path, locale);
        check_then_run_each_form(c);
    }
};

struct CodePageCase {
    const char* locale;
    WineCase wine_case;
};

TEST_F(WineCodePages, NamesAreReadCharacterByCharacter)
{
    const CodePageCase cases[] = {
        // 932, Japanese.
        {"ja_JP.UTF-8", archives("ソ's trail byte is a backslash", "sofuto", "1001", "ソフト",
                                 "\x83\x5c\x83\x74\x83\x67")},
        {"ja_JP.UTF-8", archives("ポ's trail byte is a vertical bar", "poru", "1001", "ポール",
                                 "\x83\x7c\x81\x5b\x83\x8b")},
        {"ja_JP.UTF-8",
         archives("表's trail byte is a backslash", "hyo", "1001", "表", "\x95\x5c")},
        {"ja_JP.UTF-8",
         archives("能's trail byte is a backslash", "noto", "1001", "能登", "\x94\x5c\x93\x6f")},
        {"ja_JP.UTF-8", archives("ア and ヂ differ in a trail byte A and a: two names", "kana",
                                 "ア", "ヂ", "\x83\x61")},
        {"ja_JP.UTF-8", archives("the code page's order: ア (83 41) after Ｂ (82 61)", "order",
                                 "Ｂ", "ア", "\x83\x41")},
        {"ja_JP.UTF-8",
         stops("a trailing dot after a trail byte", "jdot", "ソフト", "ソフト.", unaddressable)},
        {"ja_JP.UTF-8", stops("a trailing space after a trail byte", "jspace", "ソフト", "ソフト ",
                              unaddressable)},
        {"ja_JP.UTF-8",
         stops("a wildcard after a trail byte", "jwild", "1001", "ソ*", unaddressable)},
        {"ja_JP.UTF-8", stops("twins letter case aside, after a letter trail byte", "jtwin", "ヂA",
                              "ヂa", ambiguous)},
        // 949, Korean: trail bytes are letters, never a backslash or a bar.
        {"ko_KR.UTF-8",
         archives("갂 and 갵 differ in a trail byte A and a", "hangul1", "갂", "갵", "\x81\x61")},
        {"ko_KR.UTF-8",
         archives("갴 and 걕 differ in a trail byte Z and z", "hangul2", "갴", "걕", "\x81\x7a")},
        {"ko_KR.UTF-8", stops("twins letter case aside, after a letter trail byte", "ktwin", "갂X",
                              "갂x", ambiguous)},
        // 950, Traditional Chinese (Big5).
        {"zh_TW.UTF-8",
         archives("許's trail byte is a backslash", "big5a", "1001", "許", "\xb3\x5c")},
        {"zh_TW.UTF-8",
         archives("四's trail byte is a vertical bar", "big5b", "1001", "四", "\xa5\x7c")},
        {"zh_TW.UTF-8",
         archives("乙 and 兀 differ in a trail byte A and a", "big5c", "乙", "兀", "\xa4\x61")},
        {"zh_TW.UTF-8",
         stops("a trailing dot after a trail byte", "tdot", "1001", "許.", unaddressable)},
        // Both are A1 FC in this code page: the same characters to the tool.
        {"zh_TW.UTF-8",
         stops("‖ and ∥ are one name in the code page", "tsame", "‖", "∥", ambiguous)},
        // 936, Simplified Chinese (GBK).
        {"zh_CN.UTF-8",
         archives("乗's trail byte is a backslash", "gbk1", "1001", "乗", "\x81\x5c")},
        {"zh_CN.UTF-8",
         archives("亅's trail byte is a vertical bar", "gbk2", "1001", "亅", "\x81\x7c")},
        {"zh_CN.UTF-8",
         archives("丄 and 乤 differ in a trail byte A and a", "gbk3", "丄", "乤", "\x81\x61")},
        {"zh_CN.UTF-8", stops("twins letter case aside, after a backslash trail byte", "ctwin",
                              "乗K", "乗k", ambiguous)},
        // 1252: names the ANSI calls list through a look-alike (Ω lists as O)
        // must address the very folder they were listed for.
        {"C.UTF-8",
         stops("Ωé lists as Oé, which Windows finds as OÉ", "omega1", "OÉ", "Ωé", misaddressed)},
        {"C.UTF-8",
         stops("zzΩ lists as zzO, which is not there", "omega2", "1001", "zzΩ", misaddressed)},
        // Windows reads a device's name that ends a path as the device, so
        // the look-up of a folder of that name finds no folder.
        {"C.UTF-8", stops("NUL, the null device's name", "devnul", "1001", "NUL", misaddressed)},
    };
    for (const CodePageCase& c : cases)
        check_then_run_in(c.locale, c.wine_case);
}

// The JSON reports give a name's characters in the ANSI code page, each a
// "\u" escape of the character (not of its bytes), and say what the text
// reports of the same tree say; the check's and the prune's dry run.
TEST_F(WineCodePages, JsonNamesAreTheCodePagesCharacters)
{
    struct JsonCase {
        const char* locale;
        const char* encoding; // Python's name of its ANSI code page
        const char* user;
        std::string name;    // the last data subfolder, with archives
        std::string escaped; // as the JSON gives it
        int status;
    };
    const JsonCase cases[] = {
        {"ja_JP.UTF-8", "cp932", "jsonja", "ソフト", "\\u30bd\\u30d5\\u30c8", 0},
        // 95 5C: its trail byte is a backslash's, and no backslash to JSON.
        {"ja_JP.UTF-8", "cp932", "jsonhyo", "表", "\\u8868", 0},
        {"C.UTF-8", "cp1252", "jsoncafe", "café", "caf\\u00e9", 0},
        // 80 in 1252 is the euro sign, not U+0080.
        {"C.UTF-8", "cp1252", "jsoneuro", "€uro", "\\u20acuro", 0},
        // Listed through a look-alike: the name as the ANSI listing gives it.
        {"C.UTF-8", "cp1252", "jsonomega", "zzΩé", "zzO\\u00e9", 2},
    };
    JsonReports reports[2];
    for (const JsonCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(locale_folder, nullptr);
        CodePageLocale in_locale(locale_folder->path, c.locale);
        plant({database_in(in_product(c.user, "1001")),
               database_in(in_product(c.user, c.name)),
               {in_product(c.user, c.name + "/user_20240101_0000.mdb"), file, "old"},
               {in_product(c.user, c.name + "/user_20240102_0000.mdb"), file, "newer"}});
        Outcome text, json;
        ASSERT_TRUE(in_one_minute([&](const std::string&) {
            text = run_check_under_wine({}, c.user);
            json = run_check_under_wine({"--json"}, c.user);
        })) << "every attempt straddled a minute";
        EXPECT_EQ(json.status, c.status) << json.out;
        EXPECT_NE(json.out.find("\"data_subfolder\":\"" + c.escaped + "\""), std::string::npos)
            << json.out;
        const int page = std::string(c.encoding) == "cp932" ? 0 : 1;
        add_json_case(reports[page], c.name, json_of_check, text, json);
        const std::string prune = ARCHIVE_WINDOWS_PRUNE_EXE;
        const Outcome dry = run_started_under_wine({prune, "--keep", "1", "--dry-run"}, c.user);
        const Outcome dry_json =
            run_started_under_wine({prune, "--keep", "1", "--dry-run", "--json"}, c.user);
        if (c.status == 0) {
            EXPECT_NE(dry_json.out.find("\"would_remove\":[\"" + c.escaped +
                                        "\\\\user_20240101_0000.mdb\"]"),
                      std::string::npos)
                << dry_json.out;
        }
        add_json_case(reports[page], c.name + ", the prune's dry run", json_of_prune, dry,
                      dry_json);
        remove_planted();
    }
    EXPECT_EQ(judge_json_cases(reports[0], "cp932"), "");
    EXPECT_EQ(judge_json_cases(reports[1], "cp1252"), "");
}

} // namespace
