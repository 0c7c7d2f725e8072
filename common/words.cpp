#include "words.h"

#include "exact_conversion.h"

// RT_STRING: the macro is the ANSI or wide form by UNICODE, which this
// build does not define, and FindResourceExW takes the wide one.
#define STRING_TABLE MAKEINTRESOURCEW(6)

// A table is one resource for each block of 16 strings, numbers 16 (n - 1)
// to 16 n - 1 in block n, each a count of units and the units.
constexpr unsigned strings_in_block = 16;

// The blocks last found: a program's resources do not change while it runs,
// and the prune writes a line for every archive it removes, whose words and
// pieces lie in two or three blocks.
struct FoundBlock {
    bool known;
    WORD language;
    unsigned number;
    const WCHAR* block;
    std::size_t units;
};
static FoundBlock found_blocks[4];
static unsigned next_found = 0;

// The block's resource in `language`, which the program carries: a language
// it does not carry, Windows answers with another.
static bool find_block(WORD language, unsigned id, const WCHAR*& block, std::size_t& units)
{
    const unsigned number = id / strings_in_block + 1;
    for (const FoundBlock& known : found_blocks) {
        // cppcheck-suppress useStlAlgorithm ; a plain loop over four blocks
        if (known.known && known.language == language && known.number == number) {
            block = known.block;
            units = known.units;
            return true;
        }
    }
    HRSRC found = FindResourceExW(nullptr, STRING_TABLE, MAKEINTRESOURCEW(number), language);
    if (found == nullptr)
        return false;
    HGLOBAL loaded = LoadResource(nullptr, found);
    const DWORD size = SizeofResource(nullptr, found);
    if (loaded == nullptr || size == 0)
        return false;
    block = static_cast<const WCHAR*>(LockResource(loaded));
    units = size / sizeof(WCHAR);
    if (block == nullptr)
        return false;
    found_blocks[next_found] = {true, language, number, block, units};
    next_found = (next_found + 1) % (sizeof found_blocks / sizeof found_blocks[0]);
    return true;
}

// Room for the languages the program carries and the user prefers: more
// than either will hold; one past the room is left out.
constexpr std::size_t languages_room = 32;

struct LanguageList {
    WORD languages[languages_room];
    std::size_t count;
};

static BOOL WINAPI note_language(HMODULE, const WCHAR*, const WCHAR*, WORD language, LONG_PTR list)
{
    LanguageList& carried = *reinterpret_cast<LanguageList*>(list);
    if (carried.count == languages_room)
        return FALSE;
    carried.languages[carried.count++] = language;
    return TRUE;
}

// The languages of the block holding the first strings, in this program
// itself (RESOURCE_ENUM_LN: no .mui file is asked).
static LanguageList carried_languages()
{
    LanguageList carried = {};
    EnumResourceLanguagesExW(nullptr, STRING_TABLE,
                             MAKEINTRESOURCEW(WORDS_USAGE / strings_in_block + 1), note_language,
                             reinterpret_cast<LONG_PTR>(&carried), RESOURCE_ENUM_LN, 0);
    return carried;
}

static int hex_digit(WCHAR unit)
{
    if (unit >= '0' && unit <= '9')
        return unit - '0';
    if (unit >= 'a' && unit <= 'f')
        return unit - 'a' + 10;
    if (unit >= 'A' && unit <= 'F')
        return unit - 'A' + 10;
    return -1;
}

// The user's preferred UI languages, in order, as language identifiers:
// each four hexadecimal digits ("0807"), the list ending in an empty one.
// Where the list cannot be had or does not fit, the user's UI language
// alone, the first of the list.
static LanguageList preferred_languages()
{
    LanguageList preferred = {};
    WCHAR text[languages_room * 5 + 1];
    ULONG count = 0;
    ULONG size = static_cast<ULONG>(sizeof text / sizeof text[0]);
    if (!GetUserPreferredUILanguages(MUI_LANGUAGE_ID, &count, text, &size) || size == 0 ||
        size > sizeof text / sizeof text[0]) {
        preferred.languages[preferred.count++] = GetUserDefaultUILanguage();
        return preferred;
    }
    text[size - 1] = 0;
    for (std::size_t at = 0; at < size && text[at] != 0 && preferred.count < languages_room;) {
        unsigned language = 0;
        bool is_number = true;
        std::size_t digits = 0;
        for (; text[at + digits] != 0; digits++) {
            const int digit = hex_digit(text[at + digits]);
            is_number = is_number && digit >= 0;
            language = (language * 16 + static_cast<unsigned>(digit)) & 0xFFFFu;
        }
        if (digits == 4 && is_number)
            preferred.languages[preferred.count++] = static_cast<WORD>(language);
        at += digits + 1;
    }
    return preferred;
}

static bool is_among(WORD language, const WORD* languages, std::size_t count)
{
    for (std::size_t i = 0; i < count; i++) {
        if (languages[i] == language)
            return true;
    }
    return false;
}

// The main form of `language`'s primary language: its SUBLANG_DEFAULT form
// ("de-CH" gives "de-DE"), but for Chinese, whose forms are two scripts:
// Traditional for Taiwan, Hong Kong, Macao and "zh-Hant" (SUBLANG_DEFAULT
// is Taiwan's), Simplified, China's, for Singapore, "zh-Hans" and "zh",
// as Windows' own fallback runs.
static WORD main_form_of(WORD language)
{
    const WORD primary = PRIMARYLANGID(language);
    if (primary != 0x04)
        return MAKELANGID(primary, SUBLANG_DEFAULT);
    const WORD traditional = 0x0404;
    const WORD simplified = 0x0804;
    const unsigned sublanguage = language >> 10;
    const bool is_traditional =
        sublanguage == 0x01 || sublanguage == 0x03 || sublanguage == 0x05 || language == 0x7C04;
    return is_traditional ? traditional : simplified;
}

WORD choose_language(const WORD* preferred, std::size_t preferred_count, const WORD* carried,
                     std::size_t carried_count)
{
    for (std::size_t i = 0; i < preferred_count; i++) {
        const WORD main_form = main_form_of(preferred[i]);
        if (is_among(preferred[i], carried, carried_count))
            return preferred[i];
        if (is_among(main_form, carried, carried_count))
            return main_form;
    }
    return english_words;
}

WORD chosen_words(bool english)
{
    if (english)
        return english_words;
    const LanguageList preferred = preferred_languages();
    const LanguageList carried = carried_languages();
    return choose_language(preferred.languages, preferred.count, carried.languages, carried.count);
}

// A block whose counts run past its end is read no further.
WordsText words_of_table(WORD language, unsigned id)
{
    WordsText none = {nullptr, 0};
    const WCHAR* block = nullptr;
    std::size_t units = 0;
    if (!find_block(language, id, block, units))
        return none;
    std::size_t at = 0;
    for (unsigned index = 0; index < id % strings_in_block; index++) {
        if (at >= units)
            return none;
        at += 1 + block[at];
    }
    if (at >= units || block[at] > units - at - 1)
        return none;
    return {block + at + 1, block[at]};
}

WordsText words_in(WORD language, unsigned id)
{
    const WordsText words = words_of_table(language, id);
    if (words.length != 0 || language == english_words)
        return words;
    return words_of_table(english_words, id);
}

// Room for the longest string: each unit at most three bytes in any code
// page (UTF-8's most for one unit).
constexpr std::size_t longest_words = 1024;

bool words_convert_exactly(WORD language, UINT code_page)
{
    char converted[3 * longest_words];
    for (unsigned id = 1; id < WORDS_COUNT; id++) {
        const WordsText words = words_of_table(language, id);
        if (words.length == 0)
            continue;
        if (words.length > longest_words ||
            convert_exactly(code_page, words.text, static_cast<int>(words.length), converted,
                            static_cast<int>(sizeof converted)) <= 0)
            return false;
    }
    return true;
}
