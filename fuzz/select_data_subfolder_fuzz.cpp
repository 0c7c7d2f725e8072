// The selection over any listing, against a model written apart from it: the
// greatest qualifying name in unsigned byte order, a prefix first, or a
// refusal where that name cannot be held or addressed as listed.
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
    if (best.size() > 127 || !model_addressable(best))
        return {false, ""};
    int same = 0;
    for (const ScriptedEntry& entry : script.entries)
        same += model_folded(entry.name) == model_folded(best) ? 1 : 0;
    if (same != 1)
        return {false, ""};
    return {true, best};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ListingScript script = script_from_bytes(data, size);
    set_listing_script(script);

    PathBuffer pattern;
    if (!copy_into_path_buffer(pattern,
                               "C:\\users\\alice\\Application Data\\Orvel\\Tessaquorin\\*"))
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
    return 0;
}
