// The selection over listings too large or too ordered to plant on disk:
// the orders in which file systems list a folder, at 100,000 entries, with
// the listings it opens counted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "archive/select_data_subfolder.h"
#include "platform/platform.h"
#include "scripted_listing.h"

namespace {

enum ListingOrder { ascending, descending, letter_case_aside, hashed };

const char* const order_names[] = {"ascending", "descending", "letter case aside", "hashed"};

std::string lower(std::string name)
{
    for (char& c : name)
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return name;
}

// Ascending as NTFS keeps them, or as a byte-order listing; descending as
// tmpfs lists entries made in ascending order; hashed as ext4 does.
void put_in_order(std::vector<ScriptedEntry>& entries, ListingOrder order)
{
    auto by_name = [](const ScriptedEntry& a, const ScriptedEntry& b) { return a.name < b.name; };
    switch (order) {
    case ascending:
        std::sort(entries.begin(), entries.end(), by_name);
        break;
    case descending:
        std::sort(entries.begin(), entries.end(), by_name);
        std::reverse(entries.begin(), entries.end());
        break;
    case letter_case_aside:
        std::sort(entries.begin(), entries.end(),
                  [](const ScriptedEntry& a, const ScriptedEntry& b) {
                      return lower(a.name) < lower(b.name) ||
                             (lower(a.name) == lower(b.name) && a.name < b.name);
                  });
        break;
    case hashed:
        std::shuffle(entries.begin(), entries.end(), std::mt19937(1002));
        break;
    }
}

std::string numbered(const char* prefix, int number, const char* suffix = "")
{
    char digits[8];
    std::snprintf(digits, sizeof digits, "%05d", number);
    return std::string(prefix) + digits + suffix;
}

ScriptedEntry folder(const std::string& name)
{
    return {FILE_ATTRIBUTE_DIRECTORY, name};
}

ScriptedEntry file(const std::string& name)
{
    return {FILE_ATTRIBUTE_NORMAL, name};
}

struct Layout {
    const char* what;
    std::vector<ScriptedEntry> entries;
    std::string last; // the folder that sorts last
};

// Numbered folders with a file beside every tenth, as the benchmark makes
// them; the same in mixed letter case, with a README that sorts after every
// "Profile" and before every "profile" name; and names that differ from the
// last one only in their digits.
std::vector<Layout> real_layouts()
{
    Layout plain{"numbered folders and files", {{FILE_ATTRIBUTE_DIRECTORY, "."}}, "99999"};
    Layout mixed{"mixed letter case", {file("README")}, "profile99999"};
    Layout near{"names close to the last", {}, "acct99999"};
    for (int i = 0; i < 100000; i++) {
        plain.entries.push_back(folder(numbered("", i)));
        mixed.entries.push_back(folder(numbered(i % 2 == 0 ? "Profile" : "profile", i)));
        near.entries.push_back(i % 3 == 0 ? file(numbered("acct", i, ".bak"))
                                          : folder(numbered("acct", i)));
        if (i % 10 == 0) {
            plain.entries.push_back(file(numbered("notes", i, ".txt")));
            mixed.entries.push_back(file(numbered("Profile", i, ".log")));
        }
    }
    near.entries.push_back(folder("acct99999"));
    near.entries.erase(near.entries.begin() + 99999);
    return {plain, mixed, near};
}

PathBuffer search_pattern()
{
    PathBuffer pattern;
    EXPECT_TRUE(copy_into_path_buffer(pattern, "C:\\users\\alice\\Application Data\\Orvel\\"
                                               "Tessaquorin\\*"));
    return pattern;
}

ListingScript script_of(const std::vector<ScriptedEntry>& entries)
{
    return ListingScript{0, entries, ERROR_NO_MORE_FILES, look_up_exact, 1252};
}

TEST(SelectionListing, OnePassDecidesTheLayoutsOfARealFolderInEveryOrder)
{
    for (Layout layout : real_layouts()) {
        for (ListingOrder order : {ascending, descending, letter_case_aside, hashed}) {
            SCOPED_TRACE(testing::Message() << layout.what << ", " << order_names[order]);
            put_in_order(layout.entries, order);
            set_listing_script(script_of(layout.entries));
            PathBuffer chosen;
            ASSERT_TRUE(select_data_subfolder(search_pattern(), chosen));
            EXPECT_STREQ(chosen.text, layout.last.c_str());
            EXPECT_EQ(listings_opened(), 1);
            EXPECT_EQ(searches_left_open(), 0);
        }
    }
}

// Listed in byte order, every "Profile" name may be a twin of what comes, so
// most of them overflow the watch, and the README's folded name stretches
// the overflow's range over the choice: only the filter's bits can rule a
// twin out. Whatever the choice is called, they do, in one listing.
TEST(SelectionListing, TheFilterRulesOutATwinWhereverTheChoiceFallsInItsRange)
{
    Layout layout = real_layouts()[1];
    put_in_order(layout.entries, ascending);
    ASSERT_EQ(layout.entries.back().name, layout.last);
    int second_listings = 0;
    for (char last = 'a'; last <= 'z'; last++) {
        std::vector<ScriptedEntry> entries = layout.entries;
        entries.back().name = layout.last + last;
        set_listing_script(script_of(entries));
        PathBuffer chosen;
        ASSERT_TRUE(select_data_subfolder(search_pattern(), chosen));
        EXPECT_EQ(chosen.text, entries.back().name);
        second_listings += listings_opened() - 1;
    }
    EXPECT_EQ(second_listings, 0);
}

// However many entries surround it, and wherever it is listed, a twin of
// the folder that sorts last stops the run and is named.
TEST(SelectionListing, ATwinListedAnywhereStopsTheRun)
{
    Layout layout = real_layouts()[1];
    ASSERT_EQ(layout.last, "profile99999");
    for (const std::string twin : {"PROFILE99999", "Profile99999"}) {
        for (ListingOrder order : {ascending, descending, hashed}) {
            put_in_order(layout.entries, order);
            const std::size_t places[] = {0, layout.entries.size() / 2, layout.entries.size()};
            for (std::size_t place : places) {
                for (const ScriptedEntry& listed : {file(twin), folder(twin)}) {
                    SCOPED_TRACE(
                        testing::Message()
                        << twin
                        << (listed.attributes == FILE_ATTRIBUTE_NORMAL ? ", a file" : ", a folder")
                        << ", at " << place << " of " << order_names[order]);
                    std::vector<ScriptedEntry> entries = layout.entries;
                    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(place), listed);
                    set_listing_script(script_of(entries));
                    PathBuffer chosen;
                    SelectionReport report;
                    EXPECT_FALSE(select_data_subfolder(search_pattern(), chosen, &report));
                    EXPECT_EQ(report.outcome, selection_name_ambiguous);
                    EXPECT_EQ(report.twin_name.text, twin);
                    EXPECT_STREQ(report.last_name.text, "profile99999");
                    EXPECT_STREQ(chosen.text, "");
                    EXPECT_EQ(searches_left_open(), 0);
                }
            }
        }
    }
}

// The look-up of the chosen name, each way it can answer. One that fails
// outright is told apart from a listing that failed: the listing was read to
// its end.
TEST(SelectionListing, TheLookUpOfTheChosenNameDecidesItsUse)
{
    struct LookUpCase {
        LookUpKind look_up;
        SelectionOutcome outcome;
        DWORD error;
    };
    const LookUpCase cases[] = {
        {look_up_exact, selection_chosen, 0},
        {look_up_not_found, selection_name_misaddressed, ERROR_FILE_NOT_FOUND},
        {look_up_twice, selection_name_misaddressed, 0},
        {look_up_failing, selection_look_up_failed, ERROR_ACCESS_DENIED},
    };
    for (const LookUpCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.look_up));
        ListingScript script = script_of({folder("1001"), folder("1002"), file("notes.txt")});
        script.look_up = c.look_up;
        set_listing_script(script);
        PathBuffer chosen;
        SelectionReport report;
        EXPECT_EQ(select_data_subfolder(search_pattern(), chosen, &report),
                  c.outcome == selection_chosen);
        EXPECT_EQ(report.outcome, c.outcome);
        EXPECT_EQ(report.listing_error, c.error);
        EXPECT_STREQ(report.last_name.text, "1002");
        EXPECT_EQ(listings_opened(), 1);
        EXPECT_EQ(searches_left_open(), 0);
    }
}

// A second listing that fails, or that no longer holds the chosen name,
// answers nothing.
TEST(SelectionListing, ASecondListingThatFailsStopsTheRun)
{
    std::vector<ScriptedEntry> entries;
    for (int i = 0; i < 1000; i++)
        entries.push_back(file(numbered("A", i)));
    entries.push_back(file("M"));
    entries.push_back(folder("m"));
    ListingScript script = script_of(entries);
    script.later_open_error = ERROR_TOO_MANY_OPEN_FILES;
    set_listing_script(script);
    PathBuffer chosen;
    SelectionReport report;
    EXPECT_FALSE(select_data_subfolder(search_pattern(), chosen, &report));
    EXPECT_EQ(report.outcome, selection_listing_failed);
    EXPECT_EQ(report.listing_error, ERROR_TOO_MANY_OPEN_FILES);
    EXPECT_STREQ(report.twin_name.text, "");
    EXPECT_EQ(searches_left_open(), 0);
}

} // namespace
