// The shipped programs under Wine over random product folders whose names mix
// letter case, letters of the ANSI code page and the look-alikes its ANSI
// calls list them through, compared with a model of how Windows reads those
// names: code page 1252, and 932 with its two-byte characters. Bounded in
// time: ARCHIVE_WINE_RANDOM_SECONDS (20 by default, shared 2:1; at least 30
// layouts a code page) and the seed ARCHIVE_WINE_RANDOM_SEED replay or
// lengthen a run.
#include "wine_locales.h"

#include <algorithm>
#include <chrono>
#include <random>

namespace {

// A character of the random names as Wine reads it in one code page: the
// bytes the ANSI listing gives for it (the best fit where the code page lacks
// it: Ω lists as O in 1252), and its letter: a name given as a path finds an
// entry whose characters are the same letters, letter case aside (é finds É;
// K finds no Kelvin sign), when no entry has the very name.
struct Symbol {
    const char* real;
    const char* listed;
    bool held; // the code page holds the character itself
    const char* letter;
};

typedef std::vector<Symbol> Alphabet;

// Measured with Wine 8 under LC_ALL=C.UTF-8.
const Alphabet cp1252 = {
    {"O", "O", true, "o"},
    {"o", "o", true, "o"},
    {"A", "A", true, "a"},
    {"a", "a", true, "a"},
    {"K", "K", true, "k"},
    {"k", "k", true, "k"},
    {"1", "1", true, "1"},
    {"z", "z", true, "z"},
    {".", ".", true, "."},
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
};

// Measured with Wine 8 under ja_JP.UTF-8: kana whose second byte is a
// letter or a backslash, Greek and fullwidth letters the code page holds in
// both cases, and Latin letters it lists as ASCII ones (¥ as a backslash).
const Alphabet cp932 = {
    {"O", "O", true, "o"},
    {"o", "o", true, "o"},
    {"A", "A", true, "a"},
    {"a", "a", true, "a"},
    {"E", "E", true, "e"},
    {"e", "e", true, "e"},
    {"u", "u", true, "u"},
    {"1", "1", true, "1"},
    {".", ".", true, "."},
    {"\xe3\x82\xa2", "\x83\x41", true, "\xe3\x82\xa2"}, // ア
    {"\xe3\x83\x82", "\x83\x61", true, "\xe3\x83\x82"}, // ヂ
    {"\xe3\x82\xbd", "\x83\x5c", true, "\xe3\x82\xbd"}, // ソ
    {"\xef\xbd\xb1", "\xb1", true, "\xef\xbd\xb1"},     // halfwidth ア
    {"\xce\xa9", "\x83\xb6", true, "\xcf\x89"},         // Ω
    {"\xcf\x89", "\x83\xd6", true, "\xcf\x89"},         // ω
    {"\xef\xbc\xa1", "\x82\x60", true, "\xef\xbd\x81"}, // fullwidth A
    {"\xef\xbd\x81", "\x82\x81", true, "\xef\xbd\x81"}, // fullwidth a
    {"\xc3\xa9", "e", false, "\xc3\xa9"},               // é
    {"\xc3\x89", "E", false, "\xc3\xa9"},               // É
    {"\xc3\xbc", "u", false, "\xc3\xbc"},               // ü
    {"\xc3\x98", "O", false, "\xc3\xb8"},               // Ø
    {"\xc3\xb8", "o", false, "\xc3\xb8"},               // ø
    {"\xc2\xa5", "\\", false, "\xc2\xa5"},              // ¥
    {"\xe2\x80\x96", "?", false, "\xe2\x80\x96"},       // ‖
};

typedef std::vector<const Symbol*> Name;

struct Entry {
    Name name;
    bool is_folder; // with a user.mdb of its own; otherwise a file
};

std::string real_name(const Name& name)
{
    std::string text;
    for (const Symbol* s : name)
        text += s->real;
    return text;
}

std::string listed_name(const Name& name)
{
    std::string text;
    for (const Symbol* s : name)
        text += s->listed;
    return text;
}

bool is_ascii_letter(const char* listed)
{
    return listed[0] != '\0' && listed[1] == '\0' &&
           ((listed[0] >= 'A' && listed[0] <= 'Z') || (listed[0] >= 'a' && listed[0] <= 'z'));
}

// The listed name with its ASCII letters folded, character by character: the
// second byte of a two-byte character is none of them.
std::string folded_listing(const Name& name)
{
    std::string text;
    for (const Symbol* s : name)
        text += is_ascii_letter(s->listed) ? std::string(1, static_cast<char>(s->listed[0] | 0x20))
                                           : s->listed;
    return text;
}

bool is_addressable(const Name& name)
{
    for (const Symbol* s : name) {
        const std::string listed = s->listed;
        if (listed.size() == 1 && (static_cast<unsigned char>(listed[0]) < 0x20 ||
                                   std::string("\\/:*?\"<>|").find(listed[0]) != std::string::npos))
            return false;
    }
    const std::string last = name.back()->listed;
    return last != "." && last != " ";
}

// The character of the code page a listed character stands for when the
// listed name is used as a path.
const Symbol* read_back(const Alphabet& alphabet, const Symbol* s)
{
    for (const Symbol& t : alphabet) {
        if (t.held && std::string(t.listed) == s->listed)
            return &t;
    }
    return nullptr;
}

constexpr std::size_t no_entry = SIZE_MAX;

// What a run may do with a layout.
enum Expected { expect_nothing, expect_stop, expect_archive, expect_archive_or_stop };

struct Verdict {
    Expected expected;
    std::size_t folder; // the entry a run may archive
    std::string why;
};

// How Windows reads the layout: the ANSI listing names each entry by its
// listed bytes; the folder that sorts last by those bytes is the choice; its
// listed name as a path finds the entry of that very name, or else an entry
// of the same letters, letter case aside.
Verdict model(const Alphabet& alphabet, const std::vector<Entry>& layout)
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
    const Name& chosen = layout[last].name;
    if (!is_addressable(chosen))
        return {expect_stop, no_entry,
                "the last folder lists with a character no name can hold or a trailing dot"};
    for (std::size_t i = 0; i < layout.size(); i++) {
        if (i != last && listed_name(layout[i].name)[0] != '.' &&
            folded_listing(layout[i].name) == folded_listing(chosen))
            return {expect_stop, no_entry,
                    "another entry lists as the same name, ASCII letter case aside"};
    }
    Name path;
    for (const Symbol* s : chosen) {
        path.push_back(read_back(alphabet, s));
        if (path.back() == nullptr)
            return {expect_stop, no_entry, "the model cannot read the listed name back"};
    }
    bool exact = false;
    std::vector<std::size_t> named;
    for (std::size_t i = 0; i < layout.size(); i++) {
        const Name& name = layout[i].name;
        bool same = name.size() == path.size();
        for (std::size_t k = 0; same && k < name.size(); k++)
            same = std::string(name[k]->letter) == path[k]->letter;
        if (same)
            named.push_back(i);
        exact = exact || real_name(name) == real_name(path);
    }
    if (named.empty())
        return {expect_stop, no_entry, "the listed name finds no entry"};
    if (std::find(named.begin(), named.end(), last) == named.end())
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

// The characters a name's character may turn into in a sibling: the same
// letter, or the same listed bytes with every ASCII letter byte folded (so
// that ア, 83 41, and ヂ, 83 61, are siblings).
std::vector<const Symbol*> relatives_of(const Alphabet& alphabet, const Symbol* s)
{
    auto bytes_folded = [](std::string text) {
        for (char& c : text)
            c = c >= 'A' && c <= 'Z' ? static_cast<char>(c | 0x20) : c;
        return text;
    };
    std::vector<const Symbol*> near;
    for (const Symbol& t : alphabet) {
        if (std::string(t.letter) == s->letter || bytes_folded(t.listed) == bytes_folded(s->listed))
            near.push_back(&t);
    }
    return near;
}

std::size_t pick(std::mt19937& random, std::size_t below)
{
    return random() % below;
}

const Symbol* any_symbol(const Alphabet& alphabet, std::mt19937& random)
{
    return &alphabet[pick(random, alphabet.size())];
}

// A character with a look-alike, or the look-alike itself.
bool has_look_alike(const Alphabet& alphabet, const Symbol* s)
{
    for (const Symbol* t : relatives_of(alphabet, s)) {
        if (!t->held)
            return true;
    }
    return false;
}

// A character of the code page outside ASCII.
bool is_beyond_ascii(const Alphabet&, const Symbol* s)
{
    return s->held && static_cast<unsigned char>(s->listed[0]) >= 0x80;
}

const Symbol* pick_symbol(const Alphabet& alphabet, std::mt19937& random,
                          bool (*wanted)(const Alphabet&, const Symbol*))
{
    for (;;) {
        const Symbol* s = any_symbol(alphabet, random);
        if (wanted(alphabet, s))
            return s;
    }
}

// A few entries, most of them siblings of one name: letter case changed,
// look-alikes put in or taken out, a character added. The name mixes a
// character with a look-alike and one beyond ASCII, the mix in which a
// look-alike's listed name can find a sibling, letter case aside.
std::vector<Entry> random_layout(const Alphabet& alphabet, std::mt19937& random)
{
    Name base = {pick_symbol(alphabet, random, has_look_alike),
                 pick_symbol(alphabet, random, is_beyond_ascii)};
    if (pick(random, 10) < 3)
        base.push_back(any_symbol(alphabet, random));
    std::shuffle(base.begin(), base.end(), random);
    std::vector<Entry> layout;
    std::set<std::string> taken = {".", ".."};
    const std::size_t count = 3 + pick(random, 3);
    for (std::size_t n = 0; n < count; n++) {
        Name name;
        if (pick(random, 10) == 0) {
            name.resize(1 + pick(random, 3));
            for (const Symbol*& s : name)
                s = any_symbol(alphabet, random);
        } else {
            name = base;
            for (const Symbol*& s : name) {
                std::vector<const Symbol*> near = relatives_of(alphabet, s);
                s = near[pick(random, near.size())];
            }
            if (pick(random, 10) == 0)
                name.push_back(any_symbol(alphabet, random));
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

std::string describe_layout(const std::vector<Entry>& layout)
{
    std::string text;
    for (const Entry& e : layout) {
        text += std::string(e.is_folder ? "  folder " : "  file   ") + real_name(e.name) +
                " (lists as " + hex_of(listed_name(e.name)) + ")\n";
    }
    return text;
}

// The value of the report's line `field`, or "" without one; the check ends
// its lines with CR LF on Windows.
std::string report_field(const std::string& report, const std::string& field)
{
    std::size_t at = report.find("\n" + field + ": ");
    if (at == std::string::npos)
        return "";
    std::size_t start = at + field.size() + 3;
    std::string value = report.substr(start, report.find('\n', start) - start);
    if (!value.empty() && value.back() == '\r')
        value.pop_back();
    return value;
}

unsigned long from_environment(const char* name, unsigned long otherwise)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::strtoul(value, nullptr, 10) : otherwise;
}

class WineRandomNames : public WineInLocales {
  protected:
    // The problems of one layout, or "" when the programs and the model agree.
    std::string compare(const Alphabet& alphabet, const std::vector<Entry>& layout,
                        bool& archived_it)
    {
        const std::string user = "rnd";
        std::vector<Planted> planted;
        for (const Entry& entry : layout) {
            const std::string name = real_name(entry.name);
            if (entry.is_folder)
                planted.push_back({in_product(user, name + "/user.mdb"), file, "db " + name});
            else
                planted.push_back({in_product(user, name), file, "file " + name});
        }
        const std::set<std::string> roots = watched_roots(planted);
        const CheckThenRun ran =
            check_then_run({[&] {
                                remove_planted();
                                plant(planted);
                            },
                            [&] { return snapshot(users, roots); },
                            [&] { return run_under_wine({check_tool}, user); },
                            [&] { return run_under_wine({tool}, user); }, stamp_now});
        const Outcome& report = ran.check;
        std::string problems = disagreements(ran);
        archived_it = ran.after != ran.before;
        // The real name of the data subfolder the run renamed in; "" for
        // none, or for the product folder itself.
        const std::string product_folder = in_product(user, "");
        const std::string database = "/user.mdb";
        std::string renamed_in;
        if (ran.renamed.size() > product_folder.size() + database.size() &&
            ran.renamed.compare(0, product_folder.size(), product_folder) == 0)
            renamed_in =
                ran.renamed.substr(product_folder.size(),
                                   ran.renamed.size() - product_folder.size() - database.size());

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

        const Verdict verdict = model(alphabet, layout);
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

    // Random layouts in the code page of `locale` for `share` thirds of the
    // time, and at least 30, however slow the machine: every one must agree
    // with the model.
    void compare_for(const Alphabet& alphabet, const std::string& locale, unsigned long share)
    {
        const unsigned long seed = from_environment("ARCHIVE_WINE_RANDOM_SEED", 13);
        const unsigned long seconds = from_environment("ARCHIVE_WINE_RANDOM_SECONDS", 20);
        const auto budget = std::chrono::milliseconds(seconds * 1000 * share / 3);
        std::printf("random layouts under %s: seed %lu (ARCHIVE_WINE_RANDOM_SEED), %lu s of %lu "
                    "(ARCHIVE_WINE_RANDOM_SECONDS)\n",
                    locale.c_str(), seed, seconds * share / 3, seconds);
        ASSERT_NE(locale_folder, nullptr);
        CodePageLocale in_locale(locale_folder->path, locale);
        const auto start = std::chrono::steady_clock::now();
        int layouts = 0, archived = 0, failed = 0;
        std::map<std::string, int> kinds; // the first problem of each failed layout
        while (layouts < 30 || std::chrono::steady_clock::now() - start < budget) {
            std::seed_seq seeds{seed, static_cast<unsigned long>(layouts)};
            std::mt19937 random(seeds);
            const std::vector<Entry> layout = random_layout(alphabet, random);
            bool archived_it = false;
            const std::string problems = compare(alphabet, layout, archived_it);
            archived += archived_it ? 1 : 0;
            if (!problems.empty()) {
                kinds[problems.substr(0, problems.find('\n'))]++;
                if (++failed <= 5)
                    ADD_FAILURE() << locale << ", seed " << seed << ", layout " << layouts << ":\n"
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

    int either_counts[2] = {0, 0};
};

TEST_F(WineRandomNames, AgreeWithHowWindowsReadsNamesInCodePage1252)
{
    compare_for(cp1252, "C.UTF-8", 2);
}

TEST_F(WineRandomNames, AgreeWithHowWindowsReadsNamesInCodePage932)
{
    compare_for(cp932, "ja_JP.UTF-8", 1);
}

} // namespace
