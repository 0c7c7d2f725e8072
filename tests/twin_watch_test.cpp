// The twin watch through the selection, over listings whose order is
// scripted: each case depends on the order in which entries are listed, so
// none of them can be planted in a real folder and trusted to list that way.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "archive/select_data_subfolder.h"
#include "archive/twin_watch.h"
#include "archive/windows_names.h"
#include "platform/platform.h"
#include "scripted_listing.h"
#include "windows_name_model.h"

namespace {

ScriptedEntry folder(const std::string& name)
{
    return {FILE_ATTRIBUTE_DIRECTORY, name};
}

ScriptedEntry file(const std::string& name)
{
    return {FILE_ATTRIBUTE_NORMAL, name};
}

std::string numbered(const char* prefix, int number)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%03d", number);
    return prefix + std::string(digits);
}

// A file "B000" and then a folder "b000", and so on up to `count`: each file
// may be a twin of what comes until the folder after it rises past it, so
// never more than two are alive at once, but `count` are listed.
std::vector<ScriptedEntry> rising_past(int count)
{
    std::vector<ScriptedEntry> entries;
    for (int i = 0; i < count; i++) {
        entries.push_back(file(numbered("B", i)));
        entries.push_back(folder(numbered("b", i)));
    }
    return entries;
}

// `count` files listed before any folder, so that nothing rules them out as
// they come: every one is alive at once.
std::vector<ScriptedEntry> before_any_folder(const char* prefix, int count)
{
    std::vector<ScriptedEntry> entries;
    for (int i = 0; i < count; i++)
        entries.push_back(file(numbered(prefix, i)));
    return entries;
}

std::vector<ScriptedEntry> operator+(std::vector<ScriptedEntry> a,
                                     const std::vector<ScriptedEntry>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::string name_127(127, 'z');

struct WatchCase {
    const char* what;
    std::vector<ScriptedEntry> entries;
    SelectionOutcome outcome;
    std::string twin; // the twin named, empty for none
    int listings;     // a second one only where the filter could not tell
};

TEST(TwinWatch, DecidesInOnePassWhereverTheWatchCanTell)
{
    static_assert(twin_watch_capacity < 100, "the cases outgrow the watch");
    const WatchCase cases[] = {
        // Stale names are pruned when the watch fills: without that, the
        // late ones overflow and only a second listing finds the twin.
        {"a twin listed after more stale names than the watch holds",
         rising_past(100) + std::vector<ScriptedEntry>{file("B100"), folder("b100")},
         selection_name_ambiguous, "B100", 1},
        {"the same with the twin listed after the choice",
         rising_past(100) + std::vector<ScriptedEntry>{folder("b100"), file("B100")},
         selection_name_ambiguous, "B100", 1},
        {"more stale names than the watch holds, and no twin",
         rising_past(100) + std::vector<ScriptedEntry>{folder("b100")}, selection_chosen, "", 1},
        // More alive at once than the watch holds: those that sort last go
        // to the filter.
        {"a twin among the overflow is settled by a second listing",
         before_any_folder("A", 1000) + std::vector<ScriptedEntry>{file("M"), folder("m")},
         selection_name_ambiguous, "M", 2},
        {"the choice sorts after all of the overflow",
         before_any_folder("A", 1000) + std::vector<ScriptedEntry>{file("L"), folder("m")},
         selection_chosen, "", 1},
        {"the choice falls within the overflow on positions none of it set",
         before_any_folder("A", 1000) +
             std::vector<ScriptedEntry>{file("L"), file("N"), folder("m")},
         selection_chosen, "", 1},
        {"a twin that sorts before the overflow is kept exactly",
         before_any_folder("z", 1000) + std::vector<ScriptedEntry>{file("M"), folder("m")},
         selection_name_ambiguous, "M", 1},
        // Folded, `Zz` sorts after `_`, as raw it sorts before: comparing the
        // raw name against a folded greatest would drop it.
        {"a twin whose raw name sorts before the greatest so far",
         {folder("_"), file("Zz"), folder("zZ")},
         selection_name_ambiguous,
         "Zz",
         1},
        // A name of 128 bytes is held as its first 127 and marked cut; it
        // sorts after the 127-byte name it begins with, in either order.
        {"127 bytes, then 128 that begin with them",
         {folder(name_127), folder(name_127 + "a")},
         selection_name_too_long,
         "",
         1},
        {"128 bytes, then the 127 they begin with",
         {folder(name_127 + "a"), folder(name_127)},
         selection_name_too_long,
         "",
         1},
        {"128 bytes that begin with 127, then 127 that sort after them",
         {folder(name_127.substr(0, 126) + "y" + "a"), folder(name_127)},
         selection_chosen,
         "",
         1},
    };
    for (const WatchCase& c : cases) {
        SCOPED_TRACE(c.what);
        set_listing_script(ListingScript{0, c.entries, ERROR_NO_MORE_FILES, look_up_exact, 1252});
        PathBuffer pattern;
        ASSERT_TRUE(copy_into_path_buffer(pattern, "C:\\p\\*"));
        PathBuffer chosen;
        SelectionReport report;
        EXPECT_EQ(select_data_subfolder(pattern, chosen, &report), c.outcome == selection_chosen);
        EXPECT_EQ(report.outcome, c.outcome);
        EXPECT_EQ(report.twin_name.text, c.twin);
        EXPECT_EQ(report.last_name_cut, c.outcome == selection_name_too_long);
        EXPECT_EQ(listings_opened(), c.listings);
        EXPECT_EQ(searches_left_open(), 0);
    }
}

// `text` in a PathBuffer whose bytes past the NUL are stale, as the
// selection's are: none of them may count.
PathBuffer held_with_stale_tail(const std::string& text, char stale)
{
    PathBuffer buffer;
    std::memset(buffer.text, stale, sizeof buffer.text);
    std::memcpy(buffer.text, text.c_str(), text.size() + 1);
    return buffer;
}

int sign(int value)
{
    return (value > 0) - (value < 0);
}

// The folding that stops at the first difference, and the one written out,
// read eight bytes at a time, agree with folding in full: around the letters'
// edges ('@' 'A' 'Z' '[' '`' 'a' 'z' '{'), across word boundaries, with a
// double-byte character's partner of a letter's or a backslash's value.
TEST(TwinWatch, FoldingAWordAtATimeAgreesWithFoldingInFull)
{
    std::mt19937 random(1802);
    const char alphabet[] = {'@', 'A', 'Z', '[', '`', 'a', 'z', '{', '0', '\x83', '\x5c', '\xe9'};
    for (const unsigned code_page : {1252u, 932u}) {
        set_listing_script(ListingScript{0, {}, ERROR_NO_MORE_FILES, look_up_exact, code_page});
        for (int round = 0; round < 20000; round++) {
            std::string name;
            std::string bound;
            const std::size_t shared = random() % 20;
            for (std::size_t i = 0; i < shared; i++)
                name += alphabet[random() % sizeof alphabet];
            bound = model_folded(name, code_page);
            for (std::size_t i = random() % 4; i > 0; i--)
                name += alphabet[random() % sizeof alphabet];
            for (std::size_t i = random() % 4; i > 0; i--)
                bound += alphabet[random() % sizeof alphabet];
            SCOPED_TRACE(testing::Message() << code_page << ": " << name << " against " << bound);
            const std::string folded = model_folded(name, code_page);
            const PathBuffer held = held_with_stale_tail(name, round % 2 == 0 ? 'A' : '\x83');
            const PathBuffer against = held_with_stale_tail(bound, 'Z');
            EXPECT_EQ(sign(compare_folded_name(held.text, against.text)),
                      sign(folded.compare(bound)));
            PathBuffer out;
            std::size_t length = 0;
            ASSERT_TRUE(fold_letter_case(held.text, out, &length));
            EXPECT_EQ(std::string(out.text), folded);
            EXPECT_EQ(length, name.size());
        }
    }
}

} // namespace
