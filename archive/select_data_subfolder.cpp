#include "select_data_subfolder.h"

#include <cstring>

#include "../platform/platform.h"
#include "archive_paths.h"
#include "common/ansi_listing.h"
#include "common/exact_look_up.h"
#include "common/name_order.h"
#include "twin_watch.h"
#include "windows_names.h"

// A name as the selection holds it. One too long for the buffer keeps its
// leading 127 bytes and is marked cut: that is enough to order it against any
// other name, and a cut name is never used as a path. Only the bytes up to
// the NUL are written, as the greatest folder may rise with every entry;
// what lies after them is stale and never read.
struct HeldName {
    PathBuffer name;
    std::size_t length; // in bytes, up to the NUL
    bool cut;
};

static void hold_name(HeldName& held, const char* name)
{
    const std::size_t room = sizeof held.name.text - 1;
    const void* end = std::memchr(name, '\0', room);
    const std::size_t length =
        end != nullptr ? static_cast<std::size_t>(static_cast<const char*>(end) - name) : room;
    std::memcpy(held.name.text, name, length);
    held.name.text[length] = '\0';
    held.length = length;
    held.cut = name[length] != '\0';
}

// Whether `name` sorts after the held name. Of two names with the same
// leading 127 bytes, the one cut there is the longer. Only a held name of
// 127 bytes can share them with a longer one, and then the listed name's
// 128th byte is its own (past its NUL the entry holds stale bytes).
static bool sorts_after(const char* name, const HeldName& held)
{
    const std::size_t held_room = sizeof held.name.text - 1;
    const int order = compare_name_prefixes(name, held.name.text, held_room);
    if (order != 0)
        return order > 0;
    return !held.cut && held.length == held_room && name[held_room] != '\0';
}

static bool is_candidate(const WIN32_FIND_DATAA& entry)
{
    return entry.cFileName[0] != '.' && (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// A second listing counts the entries Windows reads as `name`, apart from
// `name` itself, and keeps the last of them. False when that listing fails,
// or no longer holds `name`: the folder changed under the listing, and no
// answer can be trusted.
static bool count_twins(const PathBuffer& search_pattern, const char* name, std::uint32_t& twins,
                        PathBuffer& twin, DWORD& error)
{
    twins = 0;
    AnsiListing listing;
    if (!begin_ansi_listing(listing, search_pattern.text)) {
        error = listing.error;
        return false;
    }
    std::uint32_t itself = 0;
    while (const WIN32_FIND_DATAA* entry = next_ansi_entry(listing)) {
        const char* listed = entry->cFileName;
        if (!windows_reads_as_same(listed, name))
            continue;
        if (names_are_equal(listed, name) && itself == 0) {
            itself++;
            continue;
        }
        twins++;
        copy_into_path_buffer(twin, listed);
    }
    error = listing.error;
    return error == 0 && itself == 1;
}

// What the chosen name addresses, asked of the file system: exactly one
// entry, a folder, of exactly that name. A name listed through a look-alike
// ("zzO" for "zzΩ"), or one that a look-up without regard to letter case
// takes to another folder, finds another entry or none. A path too long to
// look up is too long for the database path as well, which stops the run.
static SelectionOutcome confirm_address(const PathBuffer& search_pattern, const char* name,
                                        DWORD& error)
{
    PathBuffer path;
    if (!compose_entry_path(search_pattern, name, path))
        return selection_chosen;
    DWORD attributes = 0;
    switch (look_up_exactly(path, name, attributes, error)) {
    case look_up_exact:
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? selection_chosen
                                                            : selection_name_misaddressed;
    case look_up_other:
        return selection_name_misaddressed;
    case look_up_failed:
        break;
    }
    return selection_look_up_failed;
}

static bool refuse(SelectionReport& report, SelectionOutcome why, PathBuffer& best_name)
{
    report.outcome = why;
    clear_path_buffer(best_name);
    return false;
}

// Checks the name that sorted last, in the order of the cost of each look.
static bool settle(const PathBuffer& search_pattern, const HeldName& best, const TwinWatch& watch,
                   SelectionReport& report, PathBuffer& best_name)
{
    if (best.cut)
        return refuse(report, selection_name_too_long, best_name);
    if (!is_addressable_name(best.name.text))
        return refuse(report, selection_name_unaddressable, best_name);

    DWORD error = 0;
    switch (find_twin(watch, best.name.text, report.twin_name)) {
    case no_twin:
        break;
    case twin_found:
        return refuse(report, selection_name_ambiguous, best_name);
    case twin_possible: {
        std::uint32_t twins = 0;
        if (!count_twins(search_pattern, best.name.text, twins, report.twin_name, error)) {
            report.listing_error = error;
            clear_path_buffer(report.twin_name);
            return refuse(report, selection_listing_failed, best_name);
        }
        if (twins > 0)
            return refuse(report, selection_name_ambiguous, best_name);
        break;
    }
    }

    SelectionOutcome addressed = confirm_address(search_pattern, best.name.text, error);
    if (addressed != selection_chosen) {
        report.listing_error = error;
        return refuse(report, addressed, best_name);
    }
    copy_into_path_buffer(best_name, best.name.text);
    return true;
}

bool select_data_subfolder(const PathBuffer& search_pattern, PathBuffer& best_name,
                           SelectionReport* report_out)
{
    static const SelectionReport fresh = {};
    SelectionReport unasked = fresh;
    SelectionReport& report = report_out != nullptr ? *report_out : unasked;
    report = fresh;

    HeldName best;
    best.name.text[0] = '\0';
    best.length = 0;
    best.cut = false;
    // Outside the stack: the filter's pages are touched only when a listing
    // overflows the watch. One selection runs at a time.
    static TwinWatch watch;
    start_twin_watch(watch);
    clear_path_buffer(best_name);

    AnsiListing listing;
    if (!begin_ansi_listing(listing, search_pattern.text)) {
        if (is_missing(listing.error))
            return true;
        report.listing_error = listing.error;
        return refuse(report, selection_listing_failed, best_name);
    }
    report.folder_listed = true;

    while (const WIN32_FIND_DATAA* entry = next_ansi_entry(listing)) {
        report.entries++;
        const char* name = entry->cFileName;
        // No name beginning with a dot is a candidate, or a twin of one.
        if (name[0] == '.')
            continue;
        if (is_candidate(*entry)) {
            report.qualifying++;
            if (sorts_after(name, best)) {
                if (best.name.text[0] != '\0' && !best.cut)
                    watch_greatest_rose(watch, best.name.text, name);
                hold_name(best, name);
                continue;
            }
        }
        watch_listed_name(watch, name, best.name.text);
    }
    // Any end but the listing's own may hide the folder that sorts last.
    if (listing.error != 0) {
        report.listing_error = listing.error;
        return refuse(report, selection_listing_failed, best_name);
    }

    if (best.name.text[0] == '\0')
        return true;
    copy_into_path_buffer(report.last_name, best.name.text);
    report.last_name_cut = best.cut;
    return settle(search_pattern, best, watch, report, best_name);
}
