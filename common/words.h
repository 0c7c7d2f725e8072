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

// The user's UI language (GetUserDefaultUILanguage) where the programs carry
// a table for it, or else one for its primary language in its main form
// (German for Swiss German); English otherwise, and always when `english`.
// Windows' own choice for a process could follow the thread's preferred UI
// languages, which Wine ignores: asking for a language by name behaves
// alike on both.
WORD chosen_words(bool english);

struct WordsText {
    const WCHAR* text; // counted, not terminated
    std::size_t length;
};

// The words `id` of `language`'s table; the English ones where that table
// lacks them, and none (length 0) for a number no table holds.
WordsText words_in(WORD language, unsigned id);

// The words `id` of `language`'s table alone: length 0 where it lacks them.
WordsText words_of_table(WORD language, unsigned id);

// Whether every string of `language`'s table has an exact form in
// `code_page`, so that no word of it would become "?".
bool words_convert_exactly(WORD language, UINT code_page);

#endif
