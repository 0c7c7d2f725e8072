// The one table of outcomes: every outcome's code is its own, and the words'
// inserts land where their template puts them.
#include "common/outcome_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "common/report_output.h"
#include "common/word_ids.h"
#include "check_capture.h"
#include "temp_folder.h"

namespace {

// A JSON reader matches the code exactly: two outcomes under one code could
// not be told apart, and a code outside [a-z_] would need quoting rules.
TEST(OutcomeTable, EveryOutcomeHasACodeOfItsOwnAndWords)
{
    std::set<std::string> codes;
    for (int at = 0; at < outcome_count; at++) {
        const OutcomeRow& row = row_of(static_cast<ReportOutcome>(at));
        const std::string code = row.code;
        EXPECT_EQ(row.outcome, at) << code;
        EXPECT_TRUE(codes.insert(code).second) << "two outcomes share " << code;
        EXPECT_FALSE(code.empty());
        EXPECT_EQ(code.find_first_not_of("abcdefghijklmnopqrstuvwxyz_"), std::string::npos) << code;
        EXPECT_NE(row.words, 0u) << code;
        EXPECT_LE(row.status, outcome_fails) << code;
    }
}

// A script reads the codes from the docs: each verdict's is there.
TEST(OutcomeTable, EveryVerdictsCodeIsDocumented)
{
    const std::string docs = read_file(ARCHIVE_SOURCE_DIR "/docs/behaviour.md");
    for (int at = 0; at <= outcome_folder_unknown; at++) {
        const std::string code = row_of(static_cast<ReportOutcome>(at)).code;
        EXPECT_NE(docs.find("| `" + code + "` |"), std::string::npos) << code;
    }
}

struct WordsCase {
    const char* what;
    const char16_t* words;
    const char* first;
    const char* second;
    const char* expected; // nullptr: the line is refused
};

const WordsCase* current_words;

int write_current_words(int, const char* const*)
{
    const WordsCase& c = *current_words;
    const std::u16string words = c.words;
    return write_words_text(standard_output, words.data(), words.size(), {c.first, c.second}) ? 0
                                                                                              : 1;
}

TEST(OutcomeTable, WordsTakeTheirInsertsWhereTheTemplatePutsThem)
{
    const WordsCase cases[] = {
        {"no insert", u"plain words", "a", "b", "plain words\n"},
        {"in order", u"from %1 to %2", "a", "b", "from a to b\n"},
        {"out of order, one twice", u"%2, %1 and %2", "a", "b", "b, a and b\n"},
        {"an insert holding a marker is not read again", u"<%1>", "%2", "b", "<%2>\n"},
        {"a percent sign that is no marker stays", u"100% of %1%", "a", "b", "100% of a%\n"},
        {"a marker at the very end", u"x%1", "a", "b", "xa\n"},
        {"an insert not given", u"%3", "a", "b", nullptr},
        {"words of the tables as an insert", u"(%1)", words_piece(WORDS_BYTES), "b", "(bytes)\n"},
        {"their own inserts from the same pieces", u"x%1",
         words_piece(WORDS_NOTE_SUBFOLDER_NAME_AMBIGUOUS), "ABC",
         "x (sorts last; ABC is the same name to Windows)\n"},
        {"words that name themselves are refused", u"%1", words_piece(WORDS_PRUNE_STOP), "b",
         nullptr},
    };
    for (const WordsCase& c : cases) {
        SCOPED_TRACE(c.what);
        current_words = &c;
        const Outcome run = run_entry_captured(write_current_words, "words", {});
        EXPECT_EQ(run.status, c.expected != nullptr ? 0 : 1);
        EXPECT_EQ(run.out, c.expected != nullptr ? c.expected : "");
    }
}

} // namespace
