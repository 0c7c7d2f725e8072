// The string tables as the programs carry them: every table whole, each in
// its language's ANSI code page, the placeholders the English ones; and the
// language chosen as Windows chooses it.
#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cwchar>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "check_capture.h"
#include "common/report_output.h"
#include "common/words.h"
#include "translated_lines.h"

namespace {

// Every language of which the programs carry a table: each that has the
// first block of strings.
std::vector<WORD> languages_with_tables()
{
    std::vector<WORD> languages;
    for (unsigned language = 0; language <= 0xFFFF; language++) {
        if (words_of_table(static_cast<WORD>(language), WORDS_USAGE).length != 0)
            languages.push_back(static_cast<WORD>(language));
    }
    return languages;
}

std::u16string text_of(const WordsText& words)
{
    return std::u16string(words.text, words.length);
}

// `text` from one encoding to another by iconv, or "" where it fails.
std::string recoded(const std::string& text, const char* from, const char* to)
{
    iconv_t conversion = iconv_open(to, from);
    if (conversion == reinterpret_cast<iconv_t>(-1))
        return "";
    std::string in_text = text;
    std::string out(text.size() * 4 + 4, '\0');
    char* in = in_text.data();
    std::size_t in_left = in_text.size();
    char* next = out.data();
    std::size_t out_left = out.size();
    const std::size_t result = iconv(conversion, &in, &in_left, &next, &out_left);
    iconv_close(conversion);
    if (result == static_cast<std::size_t>(-1) || in_left != 0)
        return "";
    out.resize(out.size() - out_left);
    return out;
}

// The string in `code_page`, or "" when a character of it has no exact form
// there: iconv's CP932 takes U+301C to 81 60, which it and Windows read back
// as U+FF5E, a look-alike that Windows' exact conversion refuses; so only a
// round trip back to the very same characters counts.
std::string converted(const std::u16string& text, const std::string& code_page)
{
    const std::string wide(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    const std::string narrow = recoded(wide, "UTF-16LE", code_page.c_str());
    return recoded(narrow, code_page.c_str(), "UTF-16LE") == wide ? narrow : "";
}

// "%1" to "%9", each as often as the words name it.
std::multiset<char16_t> placeholders(const std::u16string& text)
{
    std::multiset<char16_t> found;
    for (std::size_t at = 0; at + 1 < text.size(); at++) {
        if (text[at] == u'%' && text[at + 1] >= u'1' && text[at + 1] <= u'9')
            found.insert(text[at + 1]);
    }
    return found;
}

bool is_text_of_lines(unsigned id)
{
    return id == WORDS_CHECK_HELP || id == WORDS_PRUNE_HELP;
}

// The columns of the widest line on a console, a wide character (kana,
// hangul, ideographs and their punctuation) two of them; a line of 80
// columns would wrap on a console 80 wide and leave an empty one after it.
int widest_line(const std::u16string& text)
{
    const char* was = std::setlocale(LC_CTYPE, nullptr);
    const std::string before = was != nullptr ? was : "C";
    std::setlocale(LC_CTYPE, "C.UTF-8");
    int widest = 0;
    int columns = 0;
    for (char16_t unit : text) {
        if (unit == u'\n') {
            columns = 0;
            continue;
        }
        const int width = wcwidth(static_cast<wchar_t>(unit));
        columns += width < 0 ? 2 : width;
        widest = std::max(widest, columns);
    }
    std::setlocale(LC_CTYPE, before.c_str());
    return widest;
}

TEST(Words, EveryTableHoldsEveryStringInItsLanguagesCodePage)
{
    std::map<WORD, std::string> code_page_of;
    std::map<WORD, std::string> console_code_page_of;
    for (const CarriedLanguage& carried : carried_languages) {
        code_page_of[carried.language] = carried.code_page;
        console_code_page_of[carried.language] = carried.console_code_page;
    }
    const std::vector<WORD> languages = languages_with_tables();
    ASSERT_EQ(languages.size(), code_page_of.size()) << "a table without its row, or a row without";
    for (WORD language : languages) {
        SCOPED_TRACE(testing::Message() << std::hex << language);
        ASSERT_EQ(code_page_of.count(language), 1u) << "a table without its code page's row";
        for (unsigned id = 1; id < WORDS_COUNT; id++) {
            SCOPED_TRACE(id);
            const std::u16string english = text_of(words_of_table(english_words, id));
            const std::u16string text = text_of(words_of_table(language, id));
            ASSERT_FALSE(text.empty()) << "the table lacks the string";
            // A string left as the English one is a string the translation
            // lacks: a line of the report would mix two languages.
            if (language != english_words) {
                EXPECT_NE(text, english) << "the English words, untranslated";
            }
            EXPECT_FALSE(converted(text, code_page_of.at(language)).empty())
                << "a character the code page lacks";
            // Redirected from a console, as PowerShell reads a program, the
            // words are in the console's code page: a character its OEM code
            // page lacks (French œ in 850) would put that user's reports in
            // English.
            EXPECT_FALSE(converted(text, console_code_page_of.at(language)).empty())
                << "a character the console's code page lacks";
            EXPECT_EQ(placeholders(text), placeholders(english));
            // A line holds at most three strings of words (the verdict's,
            // the outcome's, a file's kind) in its room of 1,024 units: a
            // translation longer than a third of it could be refused where
            // the English line is written.
            std::size_t longest = 0;
            for (std::size_t from = 0; from <= text.size();) {
                const std::size_t end = std::min(text.find(u'\n', from), text.size());
                longest = std::max(longest, end - from);
                from = end + 1;
            }
            EXPECT_LE(longest, 1024u / 3) << "words too long for a line";
            if (is_text_of_lines(id)) {
                EXPECT_LE(widest_line(text), 79) << "a help line wider than a console of 80";
            }
            for (char16_t unit : text) {
                EXPECT_TRUE(unit >= u' ' || (unit == u'\n' && is_text_of_lines(id)))
                    << "a control character or a line end in one line's words";
                if (language == english_words) {
                    EXPECT_LT(unit, 0x80) << "English, the fallback, must convert everywhere";
                }
            }
        }
    }
}

struct LocaleCase {
    const char* lc_all;
    const char* lc_messages;
    const char* lang;
    bool english;
    WORD chosen;
};

TEST(Words, TheLanguageIsTheUsersWhereThereIsATableForIt)
{
    const WORD japanese = 0x0411;
    const WORD german = 0x0407;
    const LocaleCase cases[] = {
        {"ja_JP.UTF-8", nullptr, nullptr, false, japanese},
        {"ja_JP.UTF-8", nullptr, nullptr, true, english_words},
        {nullptr, "ja_JP.UTF-8", "C.UTF-8", false, japanese},
        {nullptr, "en_US.UTF-8", "ja_JP.UTF-8", false, english_words},
        {"", "", "de_DE.UTF-8", false, german},
        {"de_CH.UTF-8", nullptr, nullptr, false, german}, // the primary language's table
        {"de_AT@euro", nullptr, nullptr, false, german},
        {"de_DE.UTF-8", nullptr, nullptr, true, english_words},
        {"it_IT.UTF-8", nullptr, nullptr, false, english_words}, // no table
        {"xx_YY.UTF-8", nullptr, nullptr, false, english_words}, // no such language
        {"C", "ja_JP.UTF-8", nullptr, false, english_words},     // LC_ALL first
        {"POSIX", nullptr, nullptr, false, english_words},
        {nullptr, nullptr, nullptr, false, english_words},
        {"jap", nullptr, nullptr, false, english_words}, // no language code
    };
    unsetenv("LANGUAGE");
    for (const LocaleCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.lc_all ? c.lc_all : "-") << " " << (c.lc_messages ? c.lc_messages : "-")
                     << " " << (c.lang ? c.lang : "-") << " " << c.english);
        const char* const names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
        const char* const values[] = {c.lc_all, c.lc_messages, c.lang};
        for (int i = 0; i < 3; i++) {
            if (values[i] != nullptr)
                setenv(names[i], values[i], 1);
            else
                unsetenv(names[i]);
        }
        EXPECT_EQ(chosen_words(c.english), c.chosen);
    }
    setenv("LC_ALL", "C.UTF-8", 1);
}

// The walk over the user's preferred languages, each then its primary
// language's main form, English last, for what a program might carry.
TEST(Words, TheWalkTakesEachPreferredLanguageThenItsMainFormThenEnglish)
{
    struct WalkCase {
        std::vector<WORD> preferred;
        std::vector<WORD> carried;
        WORD chosen;
    };
    const std::vector<WORD> three = {0x0407, 0x0409, 0x0411};
    const WalkCase cases[] = {
        {{0x0807}, three, 0x0407},         // Swiss German: German
        {{0x0007}, three, 0x0407},         // German, no country: German
        {{0x040C, 0x0407}, three, 0x0407}, // French, then German: German
        {{0x040C, 0x0407}, {0x0407, 0x0409, 0x040C}, 0x040C},
        {{0x100C, 0x0407}, {0x0407, 0x0409, 0x040C}, 0x040C}, // Swiss French: French first
        {{0x0807, 0x040C}, {0x0409, 0x040C, 0x0807}, 0x0807}, // a table of its own
        {{0x0807}, {0x0409, 0x0C07}, english_words}, // Austrian German is not German's main form
        {{0x040C}, three, english_words},
        {{0x1000, 0x0411}, three, 0x0411}, // a locale without a number
        // Chinese: the main form of each script, not SUBLANG_DEFAULT alone.
        {{0x1004}, {0x0409, 0x0804}, 0x0804},        // Singapore: Simplified
        {{0x0004}, {0x0409, 0x0804}, 0x0804},        // "zh-Hans"
        {{0x0C04}, {0x0409, 0x0804}, english_words}, // Hong Kong: Traditional
        {{0x0C04}, {0x0409, 0x0404, 0x0804}, 0x0404},
        {{0x7C04}, {0x0409, 0x0804}, english_words}, // "zh-Hant"
        {{}, three, english_words},
        {{0x0407}, {}, english_words},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.preferred.size() << " "
                                        << (c.preferred.empty() ? 0 : c.preferred[0]));
        EXPECT_EQ(choose_language(c.preferred.data(), c.preferred.size(), c.carried.data(),
                                  c.carried.size()),
                  c.chosen);
    }
}

void set_or_unset(const char* name, const char* value)
{
    if (value != nullptr)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

// The user's languages as the stand-in answers them (gettext's LANGUAGE,
// then the locale of messages), each row with the languages a program would
// take in turn: the one chosen is the first of them that this program
// carries, so that a new table changes the answer of a row without a change
// of the row (French, once carried, is chosen for "fr:de").
TEST(Words, TheLanguageIsTheFirstPreferredOneTheProgramCarries)
{
    struct PreferenceCase {
        const char* language; // LANGUAGE
        const char* lc_all;
        const char* lc_messages;
        const char* lang;
        std::vector<WORD> in_turn;
    };
    const PreferenceCase cases[] = {
        {nullptr, nullptr, nullptr, "de_CH.UTF-8", {0x0807, 0x0407}},
        {"fr:de", nullptr, nullptr, "de_DE.UTF-8", {0x040C, 0x0407}},
        {"fr_CH:de", nullptr, nullptr, "fr_FR.UTF-8", {0x100C, 0x040C, 0x0407}},
        {"ko:zh_CN:ja", nullptr, nullptr, "ja_JP.UTF-8", {0x0412, 0x0804, 0x0411}},
        {"xx:de::de", nullptr, nullptr, "ja_JP.UTF-8", {0x0407}}, // unknown and twice passed over
        {"xx", nullptr, nullptr, "ja_JP.UTF-8", {0x0411}},        // none known: the locale's
        {"", nullptr, nullptr, "ja_JP.UTF-8", {0x0411}},
        {"fr:de", "C.UTF-8", nullptr, "de_DE.UTF-8", {}}, // C: no list counts
        {"de", nullptr, nullptr, nullptr, {}},            // no locale is C's
        {nullptr, "C", "ja_JP.UTF-8", nullptr, {}},       // LC_ALL first, as Wine
        {nullptr, "ja_JP.UTF-8", "C.UTF-8", nullptr, {0x0411}},
        {nullptr, nullptr, "ja_JP.UTF-8", "C.UTF-8", {0x0411}}, // then LC_MESSAGES
        {"ja", nullptr, "de_DE.UTF-8", nullptr, {0x0411}},
        {nullptr, nullptr, nullptr, "zh_SG.UTF-8", {0x1004, 0x0804}},
        {nullptr, nullptr, nullptr, "zh_HK.UTF-8", {0x0C04, 0x0404}},
        {nullptr, nullptr, nullptr, "zh_TW.UTF-8", {0x0404}},
        {nullptr, nullptr, nullptr, "zh.UTF-8", {0x0804}}, // Simplified, as Wine reads it
        {"zh:ja", nullptr, nullptr, "ko_KR.UTF-8", {0x0804, 0x0411}},
    };
    const std::vector<WORD> carried = languages_with_tables();
    for (const PreferenceCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.language ? c.language : "-") << " " << (c.lc_all ? c.lc_all : "-") << " "
                     << (c.lc_messages ? c.lc_messages : "-") << " " << (c.lang ? c.lang : "-"));
        set_or_unset("LANGUAGE", c.language);
        set_or_unset("LC_ALL", c.lc_all);
        set_or_unset("LC_MESSAGES", c.lc_messages);
        set_or_unset("LANG", c.lang);
        WORD expected = english_words;
        for (WORD language : c.in_turn) {
            if (std::find(carried.begin(), carried.end(), language) != carried.end()) {
                expected = language;
                break;
            }
        }
        EXPECT_EQ(chosen_words(false), expected);
        EXPECT_EQ(chosen_words(true), english_words);
    }
    unsetenv("LANGUAGE");
    unsetenv("LC_MESSAGES");
    unsetenv("LANG");
    setenv("LC_ALL", "C.UTF-8", 1);
}

// The list's room as documented: asked with none, the size it needs; given
// too little, ERROR_INSUFFICIENT_BUFFER and the size; each language four
// hexadecimal digits and a NUL, the list ended by one more.
TEST(Words, ThePreferredLanguagesComeByTheDocumentedRoom)
{
    setenv("LANGUAGE", "fr:de_CH", 1);
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    ULONG count = 0;
    ULONG size = 0;
    ASSERT_TRUE(GetUserPreferredUILanguages(MUI_LANGUAGE_ID, &count, nullptr, &size));
    EXPECT_EQ(size, 11u);
    WCHAR list[16];
    size = 10;
    EXPECT_FALSE(GetUserPreferredUILanguages(MUI_LANGUAGE_ID, &count, list, &size));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(size, 11u);
    size = 16;
    ASSERT_TRUE(GetUserPreferredUILanguages(MUI_LANGUAGE_ID, &count, list, &size));
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(std::u16string(list, size), std::u16string(u"040C\0"
                                                         u"0807\0\0",
                                                         11));
    unsetenv("LANGUAGE");
    setenv("LC_ALL", "C.UTF-8", 1);
}

// A line with a piece of `piece_bytes` bytes, in the user's words, caught.
std::string usage_with_piece_of(std::size_t piece_bytes)
{
    static std::string piece;
    piece.assign(piece_bytes, 'n');
    const Outcome written = run_entry_captured(
        [](int, const char* const*) {
            begin_output(false);
            return write_words(standard_output, WORDS_USAGE, {piece.c_str()}) ? 0 : 1;
        },
        "words", {});
    return written.status == 0 ? written.out : "refused";
}

// The limit is the pieces' bytes: a line the English words carry, every
// language carries, however long its words.
TEST(Words, ALineIsRefusedOrWrittenAlikeInEveryLanguage)
{
    for (const CarriedLanguage& carried : carried_languages) {
        SCOPED_TRACE(carried.locale);
        setenv("LC_ALL", carried.locale, 1);
        EXPECT_EQ(chosen_words(false), carried.language);
        EXPECT_NE(usage_with_piece_of(line_piece_room - 1), "refused");
        EXPECT_EQ(usage_with_piece_of(line_piece_room), "refused");
    }
    setenv("LC_ALL", "C.UTF-8", 1);
}

} // namespace
