// The report's words for each reason a run ends: written once, so that the
// line that names the cause and the verdict cannot tell two stories.
#ifndef CHECK_CHECK_WORDS_H
#define CHECK_CHECK_WORDS_H

#include "check_decision.h"

// What a text is followed by, from the decision or the plan.
enum WordsDetail {
    detail_none,
    detail_error,     // the decision's error
    detail_twin,      // the entry Windows takes for the chosen name
    detail_subfolder, // the chosen subfolder's name
};

struct ReasonWords {
    CheckReason reason;
    // The verdict's reason, after "a run now would stop before renaming: " or
    // "... change nothing: "; null for the rename, which names its own.
    const char* verdict;
    WordsDetail verdict_detail; // an error is written " (error N)"
    // For a selection's reason: the data subfolder line after the name that
    // sorts last, as note, detail, note_end. Null for the others.
    const char* note;
    WordsDetail note_detail;
    const char* note_end;
};

const ReasonWords& words_of(CheckReason reason);

#endif
