// The programs' words, from their string tables (resources/words.rc) in the
// language chosen for the user: found and read with KERNEL32's resource
// calls alone (LoadStringW would add USER32), on the host over the same
// tables, which the stand-in carries.
#ifndef COMMON_WORDS_H
#define COMMON_WORDS_H

#include <cstddef>

#include "platform/platform.h"
#include "word_ids.h"

// English (United States): the table every other falls back to.
constexpr WORD english_words = 0x0409;

// The language the words are written in: English when `english`; else the
// first the programs carry a table for of, in turn, each of the user's
// preferred UI languages (GetUserPreferredUILanguages, in their order) and
// then that language's primary language in its main form (German for Swiss
// German, "de-CH"; for Chinese, the form of its script: Simplified for
// Singapore, Traditional for Hong Kong); English when none is carried. What is carried is what
// the program holds (EnumResourceLanguagesExW over its string table), never
// a look-up by language, which Windows answers for a language not there
// with another one (its published fallback runs to English and any).
WORD chosen_words(bool english);

// The walk alone, over `preferred` and the `carried` languages: the first
// carried of each preferred one and then its primary language's main form;
// English after them all.
WORD choose_language(const WORD* preferred, std::size_t preferred_count, const WORD* carried,
                     std::size_t carried_count);

struct WordsText {
    const WCHAR* text; // counted, not terminated
    std::size_t length;
};

// The words `id` of `language`'s table; the English ones where that table
// lacks them, and none (length 0) for a number no table holds.
WordsText words_in(WORD language, unsigned id);

// The words `id` of `language`'s table alone: length 0 where it lacks them.
// For a language the program carries: Windows answers the look-up for one
// it does not with another's table.
WordsText words_of_table(WORD language, unsigned id);

// Whether every string of `language`'s table has an exact form in
// `code_page`, so that no word of it would become "?".
bool words_convert_exactly(WORD language, UINT code_page);

#endif
