// The numbers of the programs' words in their string tables
// (resources/words.rc): macros, as the resource compiler reads them too.
// Each table holds every number from 1 to WORDS_COUNT - 1; a test holds
// every table to that, and each string's placeholders to the English ones.
// Each comment names what the placeholders stand for; a placeholder for
// words (words_piece) is those words in the same language.
#ifndef COMMON_WORD_IDS_H
#define COMMON_WORD_IDS_H

// Both programs. %1 the program's syntax, which stays as it is.
#define WORDS_USAGE 1
// %1 the program's name, %2 the error.
#define WORDS_OUTPUT_LOST 2
// The help texts after the usage line, their lines apart by line ends.
#define WORDS_CHECK_HELP 3
#define WORDS_PRUNE_HELP 4

// The check's lines. %1 a path or a name; %2 and %3 numbers.
#define WORDS_PROFILES_DIRECTORY 5
#define WORDS_USER_NAME 6
#define WORDS_PRODUCT_FOLDER_UNLISTED 7
#define WORDS_PRODUCT_FOLDER_MISSING 8
#define WORDS_PRODUCT_FOLDER_LISTED 9
#define WORDS_SUBFOLDER_NOT_KNOWN 10
// %3 the name that sorts last, %4 "..." where it was cut, %5 the outcome's
// note (whose %1 is an error, %2 the twin's name).
#define WORDS_SUBFOLDER_UNUSABLE 11
#define WORDS_SUBFOLDER_NONE 12
#define WORDS_SUBFOLDER 13
// %1 the path, %2 its state.
#define WORDS_DATABASE 14
#define WORDS_DATABASE_ABSENT 15
#define WORDS_DATABASE_PRESENT 16
#define WORDS_DATABASE_HELD_OPEN 17
#define WORDS_DATABASE_FOLDER 18
#define WORDS_CANNOT_BE_EXAMINED 19
#define WORDS_NOT_EXAMINED 20
#define WORDS_ARCHIVE 21
#define WORDS_ARCHIVE_FREE 22
#define WORDS_ARCHIVE_TAKEN 23
// %1 the folder (a name, or "the product folder"), %2 the error.
#define WORDS_ARCHIVES_UNLISTED 24
#define WORDS_ARCHIVES_NONE 25
// %1 the count, %2 the folder, %3 the newest's name, %4 its date and time,
// %5 and %6 their size and its unit, %7 ARCHIVES_UNSIZED or nothing.
#define WORDS_ARCHIVES 26
// %8 how many.
#define WORDS_ARCHIVES_UNSIZED 27
#define WORDS_THE_PRODUCT_FOLDER 28
#define WORDS_BYTES 29
// %3 the outcome's words (whose %1 is an error, %2 the subfolder's name; the
// rename's %1 the file, %2 the archive's name).
#define WORDS_VERDICT 30
#define WORDS_VERDICT_STOP 31
#define WORDS_VERDICT_NOTHING 32
#define WORDS_THE_FOLDER_USER_MDB 33

// The outcomes' words, in the outcome table's order (common/outcome_table.h
// names each one's placeholders).
#define WORDS_OUTCOME_RENAME 34
#define WORDS_OUTCOME_PROFILES_DIRECTORY_UNAVAILABLE 35
#define WORDS_OUTCOME_PROFILES_DIRECTORY_INEXACT 36
#define WORDS_OUTCOME_USER_NAME_UNAVAILABLE 37
#define WORDS_OUTCOME_USER_NAME_INEXACT 38
#define WORDS_OUTCOME_USER_NAME_UNADDRESSABLE 39
#define WORDS_OUTCOME_SEARCH_PATTERN_DOES_NOT_FIT 40
#define WORDS_OUTCOME_SUBFOLDER_NAME_TOO_LONG 41
#define WORDS_OUTCOME_SUBFOLDER_NAME_UNADDRESSABLE 42
#define WORDS_OUTCOME_SUBFOLDER_NAME_AMBIGUOUS 43
#define WORDS_OUTCOME_SUBFOLDER_NAME_MISADDRESSED 44
#define WORDS_OUTCOME_LISTING_FAILED 45
#define WORDS_OUTCOME_LOOK_UP_FAILED 46
#define WORDS_OUTCOME_DATABASE_PATH_DOES_NOT_FIT 47
#define WORDS_OUTCOME_LOCAL_TIME_NOT_A_DATE 48
#define WORDS_OUTCOME_ARCHIVE_PATH_DOES_NOT_FIT 49
#define WORDS_OUTCOME_NO_PRODUCT_FOLDER 50
#define WORDS_OUTCOME_NO_DATABASE_IN_PRODUCT_FOLDER 51
#define WORDS_OUTCOME_NO_DATABASE_IN_SUBFOLDER 52
#define WORDS_OUTCOME_DATABASE_UNREADABLE 53
#define WORDS_OUTCOME_ARCHIVE_NAME_TAKEN 54
#define WORDS_OUTCOME_ARCHIVE_NAME_UNREADABLE 55
#define WORDS_OUTCOME_HELD_OPEN 56
#define WORDS_OUTCOME_ACCESS_DENIED 57
#define WORDS_OUTCOME_FILE_PROTECTED 58
#define WORDS_OUTCOME_MOUNT_POINT 59
#define WORDS_OUTCOME_FOLDER_DENIED 60
#define WORDS_OUTCOME_FOLDER_PROTECTED 61
#define WORDS_OUTCOME_WRITE_PROTECTED 62
#define WORDS_OUTCOME_FILE_UNKNOWN 63
#define WORDS_OUTCOME_FOLDER_UNKNOWN 64
#define WORDS_OUTCOME_PROFILE_ELSEWHERE 65
#define WORDS_OUTCOME_APP_DATA_ELSEWHERE 66
#define WORDS_OUTCOME_REMOVED 67
#define WORDS_OUTCOME_WOULD_REMOVE 68
#define WORDS_OUTCOME_REMOVAL_FAILED 69
#define WORDS_OUTCOME_ARCHIVE_MISADDRESSED 70
#define WORDS_OUTCOME_FOLDER_UNADDRESSABLE 71
#define WORDS_OUTCOME_FOLDER_REPARSE_POINT 72
#define WORDS_OUTCOME_FOLDER_MISADDRESSED 73
#define WORDS_OUTCOME_FOLDER_PATH_TOO_LONG 74
#define WORDS_OUTCOME_FOLDER_LOOK_UP_FAILED 75
#define WORDS_OUTCOME_FOLDER_UNLISTED 76
#define WORDS_OUTCOME_FOLDER_LISTING_STOPPED 77
#define WORDS_OUTCOME_PRODUCT_FOLDER_UNLISTED 78
#define WORDS_OUTCOME_AGE_NOT_APPLIED 79
// %1 to %4 as for an archive's removal, %4 an error.
#define WORDS_OUTCOME_ARCHIVE_UNCONFIRMED 80
// %1 how many, %2 and %3 where.
#define WORDS_OUTCOME_LATER_THAN_NOW 81
// %1 the folder's name.
#define WORDS_OUTCOME_FOLDER_NO_ANSI_FORM 82
// %1 the seconds waited; the platform's error.
#define WORDS_OUTCOME_OTHER_PRUNE_RUNNING 83
#define WORDS_OUTCOME_PRUNE_TURN_UNAVAILABLE 84
// The data subfolder line's note of a selection's outcome.
#define WORDS_NOTE_SUBFOLDER_NAME_TOO_LONG 85
#define WORDS_NOTE_SUBFOLDER_NAME_UNADDRESSABLE 86
#define WORDS_NOTE_SUBFOLDER_NAME_AMBIGUOUS 87
#define WORDS_NOTE_SUBFOLDER_NAME_MISADDRESSED 88
#define WORDS_NOTE_LISTING_FAILED 89
#define WORDS_NOTE_LOOK_UP_FAILED 90

// The prune's lines. %1 the outcome's words.
#define WORDS_PRUNE_STOP 91
// %1 the outcome's words, %2 the product folder's path.
#define WORDS_PRUNE_NO_PRODUCT_FOLDER 92
// Where an archive lies, before a folder's name (or none).
#define WORDS_IN_FOLDER 93
#define WORDS_IN_THE_PRODUCT_FOLDER 94
// Which folder's listing, before a folder's name (or none).
#define WORDS_FOLDER 95
// %1 removed, %2 listed, %3 bytes, %4 PRUNE_FAILURES or nothing.
#define WORDS_PRUNE_TOTALS 96
#define WORDS_PRUNE_TOTALS_DRY_RUN 97
// %5 how many.
#define WORDS_PRUNE_FAILURES 98

// The data subfolder line where there is no product folder to choose in.
#define WORDS_SUBFOLDER_NO_PRODUCT_FOLDER 99

// Each program's description in its file properties: the build writes them
// into the version resources of every language a table is for.
#define WORDS_DESCRIPTION_TOOL 100
#define WORDS_DESCRIPTION_TOOL_WINDOWLESS 101
#define WORDS_DESCRIPTION_CHECK 102
#define WORDS_DESCRIPTION_PRUNE 103
#define WORDS_DESCRIPTION_PRUNE_WINDOWLESS 104

// An argument refused, on the line before the usage line. %1 the program.
// %2 the argument.
#define WORDS_ARGUMENT_UNKNOWN 105
#define WORDS_ARGUMENT_REPEATED 106
// %3 the argument it is not taken beside.
#define WORDS_ARGUMENT_COMBINED 107
// %2 the option, %3 its greatest value, %4 the value refused.
#define WORDS_VALUE_REFUSED 108
#define WORDS_VALUE_MISSING 109
#define WORDS_KEEP_ABSENT 110

#define WORDS_COUNT 111

#endif
