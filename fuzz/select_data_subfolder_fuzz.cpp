// The selection over any listing, in any ANSI code page, against a model
// written apart from it: the greatest qualifying name in unsigned byte
// order, a prefix first, or a refusal where that name cannot be held or
// addressed as listed, or where a look-up of it finds anything but itself.
#include <cstdint>
#include <cstring>
#include <string>

#include "archive/select_data_subfolder.h"
#include "platform/platform.h"
#include "scripted_listing.h"
#include "tests/windows_name_model.h"

namespace {

struct Expected {
    bool usable;
    std::string name;
};

const char pattern_text[] = "C:\\users\\alice\\Application Data\\Orvel\\Tessaquorin\\*";

// Code page 1252's letter pairs, ASCII and Latin-1, as a look-up blind to
// letter case matches them.
std::string latin1_folded(std::string name)
{
    for (char& c : name) {
        unsigned char byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 0xe0 && byte <= 0xfe && byte != 0xf7))
            c = static_cast<char>(byte - 0x20);
    }
    return name;
}

// Whether a look-up of `best` finds exactly the folder `best`.
bool look_up_finds_itself(const ListingScript& script, const std::string& best)
{
    // Too long to look up: the database path, longer still, stops the run.
    if (sizeof pattern_text - 2 + best.size() >= 128)
        return true;
    for (const ScriptedEntry& entry : script.entries) {
        switch (script.look_up) {
        case look_up_exact:
            if (entry.name == best)
                return (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            break;
        case look_up_letter_case:
            if (latin1_folded(entry.name) == latin1_folded(best))
                return entry.name == best && (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            break;
        case look_up_not_found:
        case look_up_failing:
        case look_up_twice:
            return false;
        }
    }
    return false;
}

Expected model(const ListingScript& script)
{
    if (script.open_error == ERROR_FILE_NOT_FOUND || script.open_error == ERROR_PATH_NOT_FOUND)
        return {true, ""};
    if (script.open_error != 0)
        return {false, ""};
    if (script.entries.empty())
        return {true, ""}; // the search finds nothing to open
    if (script.end_error != ERROR_NO_MORE_FILES)
        return {false, ""};

    // std::string orders as unsigned bytes, a proper prefix first.
    std::string best;
    for (const ScriptedEntry& entry : script.entries) {
        bool qualifies = !entry.name.empty() && entry.name[0] != '.' &&
                         (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (qualifies && entry.name > best)
            best = entry.name;
    }
    if (best.empty())
        return {true, ""};
    const unsigned code_page = script.code_page;
    if (best.size() > 127 || !model_addressable(best, code_page))
        return {false, ""};
    int same = 0;
    for (const ScriptedEntry& entry : script.entries)
        same += model_folded(entry.name, code_page) == model_folded(best, code_page) ? 1 : 0;
    if (same != 1 || !look_up_finds_itself(script, best))
        return {false, ""};
    return {true, best};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ListingScript script = script_from_bytes(data, size);
    set_listing_script(script);

    PathBuffer pattern;
    if (!copy_into_path_buffer(pattern, pattern_text))
        __builtin_trap();
    PathBuffer chosen;
    std::memset(chosen.text, 'x', sizeof chosen.text);
    SelectionReport report;
    const bool usable = select_data_subfolder(pattern, chosen, &report);
    const Expected expected = model(script);

    if (searches_left_open() != 0)
        __builtin_trap();
    if (usable != expected.usable)
        __builtin_trap();
    if (usable != (report.outcome == selection_chosen))
        __builtin_trap();
    // The answer, then zeros to the buffer's end: nothing cut, nothing stale.
    if (expected.name.size() >= sizeof chosen.text ||
        std::memcmp(chosen.text, expected.name.data(), expected.name.size()) != 0)
        __builtin_trap();
    for (std::size_t i = expected.name.size(); i < sizeof chosen.text; i++) {
        if (chosen.text[i] != '\0')
            __builtin_trap();
    }
    // A twin is named only where the name that sorts last was refused for one.
    if (report.twin_name.text[0] != '\0' && report.outcome != selection_name_ambiguous)
        __builtin_trap();
    return 0;
}
