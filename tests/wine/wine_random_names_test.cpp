// The shipped programs under Wine over random product folders whose names mix
// letter case, letters of code page 1252 and the look-alikes its ANSI calls
// list them through, compared with a model of how Windows reads those names.
// Bounded in time: ARCHIVE_WINE_RANDOM_SECONDS (20 by default) and the seed
// ARCHIVE_WINE_RANDOM_SEED replay or lengthen a run.
#include "wine_fixture.h"

#include <algorithm>
#include <chrono>
#include <random>

namespace {

// A character of the random names, as Wine reads it with code page 1252
// (LC_ALL=C.UTF-8): the bytes the ANSI listing gives for it (the best fit
// where the code page lacks it: Ω lists as O, ∅ as Ø, a fullwidth A as A,
// ω as ?, the Kelvin sign as K), and its letter: a name given as a path
// finds an entry whose characters are the same letters, letter case aside
// (é finds É, ÿ finds Ÿ; K finds no Kelvin sign), when no entry has the very
// name.
struct Symbol {
    const char* real;
    const char* listed;
    bool held; // the code page holds the character itself
    const char* letter;
};

const Symbol symbols[] = {
    {"O", "O", true, "o"},
    {"o", "o", true, "o"},
    {"A", "A", true, "a"},
    {"a", "a", true, "a"},
    {"K", "K", true, "k"},
    {"k", "k", true, "k"},
    {"1", "1", true, "1"},
    {"z", "z", true, "z"},
    {"\xc3\xa9", "\xe9", true, "\xc3\xa9"},          // é
    {"\xc3\x89", "\xc9", true, "\xc3\xa9"},          // É
    {"\xc3\xbc", "\xfc", true, "\xc3\xbc"},          // ü
    {"\xc3\x9c", "\xdc", true, "\xc3\xbc"},          // Ü
    {"\xc3\xb8", "\xf8", true, "\xc3\xb8"},          // ø
    {"\xc3\x98", "\xd8", true, "\xc3\xb8"},          // Ø
    {"\xc3\xbf", "\xff", true, "\xc3\xbf"},          // ÿ
    {"\xc5\xb8", "\x9f", true, "\xc3\xbf"},          // Ÿ
    {"\xc5\x93", "\x9c", true, "\xc5\x93"},          // œ
    {"\xc5\x92", "\x8c", true, "\xc5\x93"},          // Œ
    {"\xce\xa9", "O", false, "\xcf\x89"},            // Ω
    {"\xcf\x89", "?", false, "\xcf\x89"},            // ω
    {"\xe2\x88\x85", "\xd8", false, "\xe2\x88\x85"}, // ∅
    {"\xef\xbc\xa1", "A", false, "\xef\xbd\x81"},    // fullwidth A
    {"\xef\xbd\x81", "a", false, "\xef\xbd\x81"},    // fullwidth a
    {"\xef\xbc\xaf", "O", false, "\xef\xbd\x8f"},    // fullwidth O
    {"\xe2\x84\xaa", "K", false, "\xe2\x84\xaa"},    // Kelvin sign
    {"\xef\xbc\x8e", ".", false, "\xef\xbc\x8e"},    // fullwidth full stop
    {".", ".", true, "."},
};
constexpr std::size_t symbol_count = sizeof symbols / sizeof symbols[0];

typedef std::vector<std::size_t> Name; // indices into symbols

struct Entry {
    Name name;
    bool is_folder; // with a user.mdb of its own; otherwise a file
};

std::string real_name(const Name& name)
{
    std::string text;
    for (std::size_t s : name)
        text += symbols[s].real;
    return text;
}

std::string listed_name(const Name& name)
{
    std::string text;
    for (std::size_t s : name)
        text += symbols[s].listed;
    return text;
}

std::string ascii_folded(std::string text)
{
    for (char& c : text)
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return text;
}

constexpr std::size_t no_entry = SIZE_MAX;

// What a run may do with a layout.
enum Expected { expect_nothing, expect_stop, expect_archive, expect_archive_or_stop };

struct Verdict {
    Expected expected;
    std::size_t folder; // the entry a run may archive
    std::string why;
};

bool is_addressable(const std::string& name)
{
    for (char c : name) {
        if (static_cast<unsigned char>(c) < 0x20 ||
            std::string("\\/:*?\"<>|").find(c) != std::string::npos)
            return false;
    }
    return name.back() != '.' && name.back() != ' ';
}

// The entries a path of code page 1252 bytes names, letter case aside, and
// whether one of them bears that very name.
std::vector<std::size_t> entries_named(const std::vector<Entry>& layout, const std::string& path,
                                       bool& exact)
{
    std::vector<std::string> letters;
    std::string real;
    for (char byte : path) {
        for (const Symbol& s : symbols) {
            if (s.held && s.listed == std::string(1, byte)) {
                letters.push_back(s.letter);
                real += s.real;
            }
        }
    }
    exact = false;
    std::vector<std::size_t> named;
    for (std::size_t i = 0; i < layout.size(); i++) {
        const Name& name = layout[i].name;
        bool same = name.size() == letters.size();
        for (std::size_t k = 0; same && k < name.size(); k++)
            same = letters[k] == symbols[name[k]].letter;
        if (same)
            named.push_back(i);
        exact = exact || real_name(name) == real;
    }
    return named;
}

// How Windows reads the layout: the ANSI listing names each entry by its
// listed bytes; the folder that sorts last by those bytes is the choice; its
// name as a path finds the entry of that very name, or else an entry of the
// same letters, letter case aside.
Verdict model(const std::vector<Entry>& layout)
{
    std::size_t last = no_entry;
    for (std::size_t i = 0; i < layout.size(); i++) {
        const std::string listed = listed_name(layout[i].name);
        if (!layout[i].is_folder || listed[0] == '.')
            continue;
        if (last == no_entry || listed > listed_name(layout[last].name))
            last = i;
    }
    if (last == no_entry)
        return {expect_nothing, no_entry, "no folder qualifies and there is no loose database"};
    const std::string chosen = listed_name(layout[last].name);
    if (!is_addressable(chosen))
        return {expect_stop, no_entry,
                "the last folder lists with a character no name can hold or a trailing dot"};
    for (std::size_t i = 0; i < layout.size(); i++) {
        const std::string listed = listed_name(layout[i].name);
        if (i != last && listed[0] != '.' && ascii_folded(listed) == ascii_folded(chosen))
            return {expect_stop, no_entry,
                    "another entry lists as the same name, ASCII letter case aside"};
    }
    bool exact = false;
    std::vector<std::size_t> named = entries_named(layout, chosen, exact);
    bool names_last = std::find(named.begin(), named.end(), last) != named.end();
    if (named.empty())
        return {expect_stop, no_entry, "the listed name finds no entry"};
    if (!names_last)
        return {expect_stop, no_entry, "the listed name finds another entry"};
    if (exact && named.size() == 1)
        return {expect_archive, last, "the last folder's name is its own and finds nothing else"};
    // Either is sound: a path finds the entry of that very name, else the
    // first of the same letters in the folder's own order, for the check's
    // look-up and the run's path alike. Windows' own folders, blind to letter
    // case, never hold two such names.
    if (exact)
        return {expect_archive_or_stop, last,
                "other entries have the same letters, case aside beyond ASCII"};
    return {expect_archive_or_stop, last,
            "listed through a look-alike that the path finds, letter case aside"};
}

// The symbols a name's character may turn into in a sibling: the same
// letter, or the same listed bytes, ASCII letter case aside.
std::vector<std::size_t> relatives_of(std::size_t s)
{
    std::vector<std::size_t> near;
    for (std::size_t t = 0; t < symbol_count; t++) {
        if (std::string(symbols[t].letter) == symbols[s].letter ||
            ascii_folded(symbols[t].listed) == ascii_folded(symbols[s].listed))
            near.push_back(t);
    }
    return near;
}

std::size_t pick(std::mt19937& random, std::size_t below)
{
    return random() % below;
}

Name random_name(std::mt19937& random, std::size_t longest)
{
    Name name(1 + pick(random, longest));
    for (std::size_t& s : name)
        s = pick(random, symbol_count);
    return name;
}

// A symbol of those `wanted` accepts.
std::size_t pick_symbol(std::mt19937& random, bool (*wanted)(std::size_t))
{
    for (;;) {
        std::size_t s = pick(random, symbol_count);
        if (wanted(s))
            return s;
    }
}

// A character with a look-alike, or the look-alike itself.
bool has_look_alike(std::size_t s)
{
    for (std::size_t t : relatives_of(s)) {
        if (!symbols[t].held)
            return true;
    }
    return false;
}

// A letter of the code page's upper half, which has a case of its own.
bool is_upper_half(std::size_t s)
{
    return symbols[s].held && static_cast<unsigned char>(symbols[s].listed[0]) >= 0x80;
}

// A few entries, most of them siblings of one name: letter case changed,
// look-alikes put in or taken out, a character added. The name mixes a
// character with a look-alike and a letter of the upper half, the mix in
// which a look-alike's listed name can find a sibling, letter case aside.
std::vector<Entry> random_layout(std::mt19937& random)
{
    Name base = {pick_symbol(random, has_look_alike), pick_symbol(random, is_upper_half)};
    if (pick(random, 10) < 3)
        base.push_back(pick(random, symbol_count));
    std::shuffle(base.begin(), base.end(), random);
    std::vector<Entry> layout;
    std::set<std::string> taken = {".", ".."};
    const std::size_t count = 3 + pick(random, 3);
    for (std::size_t n = 0; n < count; n++) {
        Name name;
        if (pick(random, 10) == 0) {
            name = random_name(random, 3);
        } else {
            name = base;
            for (std::size_t& s : name) {
                std::vector<std::size_t> near = relatives_of(s);
                s = near[pick(random, near.size())];
            }
            if (pick(random, 10) == 0)
                name.push_back(pick(random, symbol_count));
        }
        if (!taken.insert(real_name(name)).second)
            continue;
        layout.push_back({name, pick(random, 5) != 0});
    }
    return layout;
}

std::string hex_of(const std::string& bytes)
{
    std::string text;
    char digits[4];
    for (char c : bytes) {
        std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned char>(c));
        text += (text.empty() ? "" : " ") + std::string(digits);
    }
    return text;
}

std::string describe_tree(const Tree& tree)
{
    std::string text;
    for (const auto& entry : tree)
        text += "  " + entry.first + "\n";
    return text;
}

std::string describe_layout(const std::vector<Entry>& layout)
{
    std::string text;
    for (const Entry& e : layout) {
        text += std::string(e.is_folder ? "  folder " : "  file   ") + real_name(e.name) +
                " (lists as " + hex_of(listed_name(e.name)) + ")\n";
    }
    return text;
}

// The value of the report's line `field`, or "" without one.
std::string report_field(const std::string& report, const std::string& field)
{
    std::size_t at = report.find("\n" + field + ": ");
    if (at == std::string::npos)
        return "";
    std::size_t start = at + field.size() + 3;
    return report.substr(start, report.find('\n', start) - start);
}

unsigned long from_environment(const char* name, unsigned long otherwise)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::strtoul(value, nullptr, 10) : otherwise;
}

class WineRandomNames : public WineEndToEnd {
  protected:
    // The problems of one layout, or "" when the programs and the model agree.
    std::string compare(const std::vector<Entry>& layout, bool& archived_it)
    {
        const std::string user = "rnd";
        std::vector<Planted> planted;
        for (std::size_t i = 0; i < layout.size(); i++) {
            const std::string name = real_name(layout[i].name);
            if (layout[i].is_folder)
                planted.push_back({in_product(user, name + "/user.mdb"), file, "db " + name});
            else
                planted.push_back({in_product(user, name), file, "file " + name});
        }
        remove_planted();
        plant(planted);
        const std::set<std::string> roots = watched_roots(planted);
        const Tree before = snapshot(users, roots);

        std::string problems;
        Outcome report = run_under_wine({check_tool}, user);
        if (report.status < 0 || report.status > 2 || !report.err.empty())
            problems +=
                "the check failed: " + std::to_string(report.status) + " " + report.err + "\n";
        if (snapshot(users, roots) != before)
            problems += "the check changed something\n";

        std::time_t started = std::time(nullptr);
        Outcome run = run_under_wine({tool}, user);
        std::time_t ended = std::time(nullptr);
        if (run.status != 0 || !run.out.empty() || !run.err.empty())
            problems += "the run was not silent or did not exit 0\n";

        // What the run changed: nothing, or one user.mdb renamed in place.
        const Tree after = snapshot(users, roots);
        std::vector<std::string> gone, came;
        for (const auto& entry : before) {
            auto found = after.find(entry.first);
            if (found == after.end())
                gone.push_back(entry.first);
            else if (found->second != entry.second)
                problems += "the run changed the bytes of " + entry.first + "\n";
        }
        for (const auto& entry : after) {
            if (before.count(entry.first) == 0)
                came.push_back(entry.first);
        }
        std::string renamed_in; // the real name of the folder the run renamed in
        archived_it = !gone.empty() || !came.empty();
        if (archived_it) {
            const std::string product_folder = in_product(user, "");
            const std::string database = gone.size() == 1 ? gone[0] : "";
            const std::string folder = database.substr(0, database.rfind('/') + 1);
            bool one_rename = came.size() == 1 && folder.size() > product_folder.size() &&
                              database == folder + "user.mdb" &&
                              after.at(came[0]) == before.at(database);
            bool in_time = false;
            for (std::time_t moment : {started, ended})
                in_time = in_time ||
                          (one_rename && came[0] == folder + "user_" + stamp_of(moment) + ".mdb");
            if (!one_rename || !in_time)
                problems += "the run made more than one rename in place:\n" + describe_tree(after);
            else
                renamed_in =
                    folder.substr(product_folder.size(), folder.size() - product_folder.size() - 1);
        }

        if ((report.status == 0) != archived_it)
            problems += "the check said " + std::to_string(report.status) +
                        (archived_it ? " and the run renamed\n" : " and the run renamed nothing\n");
        std::size_t renamed_entry = no_entry;
        for (std::size_t i = 0; i < layout.size(); i++) {
            if (archived_it && real_name(layout[i].name) == renamed_in)
                renamed_entry = i;
        }
        const std::string named = report_field(report.out, "data subfolder");
        if (archived_it &&
            (renamed_entry == no_entry || listed_name(layout[renamed_entry].name) != named))
            problems +=
                "the run renamed in " + renamed_in + ", the check named " + hex_of(named) + "\n";

        const Verdict verdict = model(layout);
        const bool may_archive =
            verdict.expected == expect_archive || verdict.expected == expect_archive_or_stop;
        if (archived_it && (!may_archive || renamed_entry != verdict.folder))
            problems += "the run archived in " + renamed_in + "; the model: " + verdict.why + "\n";
        if (verdict.expected == expect_archive && !archived_it)
            problems += "the run archived nothing; the model: " + verdict.why + "\n";
        // The check's status when a run archives nothing.
        const int unarchived_status = verdict.expected == expect_nothing ? 1 : 2;
        if (!archived_it && report.status != unarchived_status)
            problems += "the check said " + std::to_string(report.status) +
                        "; the model: " + verdict.why + "\n";
        if (verdict.expected == expect_archive_or_stop)
            either_counts[archived_it ? 0 : 1]++;
        if (!problems.empty())
            problems += "the check's report:\n" + report.out;
        return problems;
    }

    int either_counts[2] = {0, 0};
};

TEST_F(WineRandomNames, TheProgramsAgreeWithHowWindowsReadsNames)
{
    const unsigned long seed = from_environment("ARCHIVE_WINE_RANDOM_SEED", 13);
    const unsigned long seconds = from_environment("ARCHIVE_WINE_RANDOM_SECONDS", 20);
    std::printf("random layouts: seed %lu (ARCHIVE_WINE_RANDOM_SEED), %lu s "
                "(ARCHIVE_WINE_RANDOM_SECONDS)\n",
                seed, seconds);
    const auto start = std::chrono::steady_clock::now();
    int layouts = 0, archived = 0, failed = 0;
    std::map<std::string, int> kinds; // the first problem of each failed layout
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(seconds)) {
        std::seed_seq seeds{seed, static_cast<unsigned long>(layouts)};
        std::mt19937 random(seeds);
        const std::vector<Entry> layout = random_layout(random);
        bool archived_it = false;
        const std::string problems = compare(layout, archived_it);
        archived += archived_it ? 1 : 0;
        if (!problems.empty()) {
            kinds[problems.substr(0, problems.find('\n'))]++;
            if (++failed <= 5)
                ADD_FAILURE() << "seed " << seed << ", layout " << layouts << ":\n"
                              << describe_layout(layout) << problems;
        }
        layouts++;
    }
    std::printf("%d layouts, %d archived, %d failed; where either is sound: %d archived, %d "
                "stopped\n",
                layouts, archived, failed, either_counts[0], either_counts[1]);
    for (const auto& kind : kinds)
        std::printf("%d layouts: %s\n", kind.second, kind.first.c_str());
    EXPECT_EQ(failed, 0);
}

} // namespace
