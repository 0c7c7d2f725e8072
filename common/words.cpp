#include "words.h"

#include "exact_conversion.h"

// RT_STRING: the macro is the ANSI or wide form by UNICODE, which this
// build does not define, and FindResourceExW takes the wide one.
#define STRING_TABLE MAKEINTRESOURCEW(6)

// A table is one resource for each block of 16 strings, numbers 16 (n - 1)
// to 16 n - 1 in block n, each a count of units and the units.
constexpr unsigned strings_in_block = 16;

// The block's resource in exactly `language`: Windows and Wine look for no
// other language when one is named.
static bool find_block(WORD language, unsigned id, const WCHAR*& block, std::size_t& units)
{
    HRSRC found = FindResourceExW(nullptr, STRING_TABLE,
                                  MAKEINTRESOURCEW(id / strings_in_block + 1), language);
    if (found == nullptr)
        return false;
    HGLOBAL loaded = LoadResource(nullptr, found);
    const DWORD size = SizeofResource(nullptr, found);
    if (loaded == nullptr || size == 0)
        return false;
    block = static_cast<const WCHAR*>(LockResource(loaded));
    units = size / sizeof(WCHAR);
    return block != nullptr;
}

static bool carries(WORD language)
{
    const WCHAR* block = nullptr;
    std::size_t units = 0;
    return find_block(language, WORDS_USAGE, block, units);
}

WORD chosen_words(bool english)
{
    if (english)
        return english_words;
    const WORD user = GetUserDefaultUILanguage();
    const WORD main_form = MAKELANGID(PRIMARYLANGID(user), SUBLANG_DEFAULT);
    if (carries(user))
        return user;
    if (carries(main_form))
        return main_form;
    return english_words;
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
