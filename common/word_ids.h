// The numbers of the programs' words in their string tables
// (resources/words.rc): macros, as the resource compiler reads them too.
// Each table holds every number from 1 to words_count - 1; a test holds
// every table to that, and each string's placeholders to the English ones.
#ifndef COMMON_WORD_IDS_H
#define COMMON_WORD_IDS_H

// "usage: %1", %1 the program's syntax, which stays as it is.
#define WORDS_USAGE 1
// %1 the program's name, %2 the error.
#define WORDS_OUTPUT_LOST 2
// The help texts after the usage line, their lines apart by line ends.
#define WORDS_CHECK_HELP 3
#define WORDS_PRUNE_HELP 4

#define WORDS_COUNT 5

#endif
