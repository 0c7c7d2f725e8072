#include "select_data_subfolder.h"

#include <cstring>

#include "../platform/platform.h"
#include "archive_paths.h"
#include "name_order.h"
#include "windows_names.h"

// A name as the selection holds it. One too long for the buffer keeps its
// leading 127 bytes and is marked cut: that is enough to order it against any
// other name, and a cut name is never used as a path.
struct HeldName {
    PathBuffer name;
    bool cut;
};

static void clear_held_name(HeldName& held)
{
    clear_path_buffer(held.name);
    held.cut = false;
}

static void hold_name(HeldName& held, const char* name)
{
    clear_held_name(held);
    const void* end = std::memchr(name, '\0', sizeof held.name.text);
    std::size_t length = end != nullptr
                             ? static_cast<std::size_t>(static_cast<const char*>(end) - name)
                             : sizeof held.name.text - 1;
    std::memcpy(held.name.text, name, length);
    held.cut = name[length] != '\0';
}

// Whether `name` sorts after the held name. Of two names with the same
// leading 127 bytes, the one cut there is the longer.
static bool sorts_after(const char* name, const HeldName& held)
{
    const std::size_t held_room = sizeof held.name.text - 1;
    int order = std::strncmp(name, held.name.text, held_room);
    if (order != 0)
        return order > 0;
    return held.name.text[held_room - 1] != '\0' && name[held_room] != '\0' && !held.cut;
}

static bool is_candidate(const WIN32_FIND_DATAA& entry)
{
    return entry.cFileName[0] != '.' && (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Whether another entry is the final choice's twin, decided in the one
// pass. A twin has the choice's folded name, and folding never makes a name
// sort earlier, so an entry whose folded name sorts before the greatest
// folder seen so far is no twin of the choice, which sorts after that folder.
// The few others are kept exactly, and forgotten as the greatest folder
// rises. Should more be left than the watch holds, those whose folded names
// sort last go into a filter: fixed storage for a listing of any length. A
// choice whose folded name falls among them, in the filter's range and on a
// slot it set, is confirmed by a second listing.
constexpr std::size_t watched_capacity = 64;
constexpr std::uint32_t filter_slots = 65536;

struct WatchedName {
    PathBuffer name;
    PathBuffer folded;
};

struct TwinWatch {
    WatchedName kept[watched_capacity];
    std::size_t count;
    std::size_t least;    // of `kept`, the one whose folded name sorts first
    std::size_t greatest; // and last
    unsigned char filtered[filter_slots / 8];
    bool any_filtered;
    PathBuffer least_filtered;
    PathBuffer greatest_filtered;
};

// A name of `length` bytes that is known to fit, with its NUL.
static void copy_fitting(PathBuffer& buffer, const char* name, std::size_t length)
{
    std::memcpy(buffer.text, name, length + 1);
}

static std::uint32_t slot_of(const char* folded)
{
    std::uint32_t hash = 2166136261u;
    for (const unsigned char* next = reinterpret_cast<const unsigned char*>(folded); *next != 0;
         next++)
        hash = (hash ^ *next) * 16777619u;
    return hash % filter_slots;
}

static bool slot_is_set(const TwinWatch& watch, std::uint32_t slot)
{
    return (watch.filtered[slot / 8] & (1u << (slot % 8))) != 0;
}

static void filter_name(TwinWatch& watch, const char* folded, std::size_t length)
{
    std::uint32_t slot = slot_of(folded);
    watch.filtered[slot / 8] =
        static_cast<unsigned char>(watch.filtered[slot / 8] | (1u << (slot % 8)));
    if (!watch.any_filtered || compare_names(folded, watch.least_filtered.text) < 0)
        copy_fitting(watch.least_filtered, folded, length);
    if (!watch.any_filtered || compare_names(folded, watch.greatest_filtered.text) > 0)
        copy_fitting(watch.greatest_filtered, folded, length);
    watch.any_filtered = true;
}

static void find_extremes(TwinWatch& watch)
{
    watch.least = 0;
    watch.greatest = 0;
    for (std::size_t i = 1; i < watch.count; i++) {
        if (compare_names(watch.kept[i].folded.text, watch.kept[watch.least].folded.text) < 0)
            watch.least = i;
        if (compare_names(watch.kept[i].folded.text, watch.kept[watch.greatest].folded.text) > 0)
            watch.greatest = i;
    }
}

// Forgets the kept names that can no longer be a twin of a choice sorting
// after `bound`.
static void prune(TwinWatch& watch, const char* bound)
{
    if (watch.count == 0 || compare_names(watch.kept[watch.least].folded.text, bound) >= 0)
        return;
    std::size_t left = 0;
    for (std::size_t i = 0; i < watch.count; i++) {
        if (compare_names(watch.kept[i].folded.text, bound) >= 0)
            watch.kept[left++] = watch.kept[i];
    }
    watch.count = left;
    find_extremes(watch);
}

static void keep(TwinWatch& watch, const char* name, const char* folded, std::size_t length)
{
    if (watch.count == watched_capacity) {
        WatchedName& last = watch.kept[watch.greatest];
        if (compare_names(folded, last.folded.text) >= 0) {
            filter_name(watch, folded, length);
            return;
        }
        filter_name(watch, last.folded.text, std::strlen(last.folded.text));
        copy_fitting(last.name, name, length);
        copy_fitting(last.folded, folded, length);
        find_extremes(watch);
        return;
    }
    std::size_t at = watch.count++;
    copy_fitting(watch.kept[at].name, name, length);
    copy_fitting(watch.kept[at].folded, folded, length);
    if (at == 0 || compare_names(folded, watch.kept[watch.least].folded.text) < 0)
        watch.least = at;
    if (at == 0 || compare_names(folded, watch.kept[watch.greatest].folded.text) > 0)
        watch.greatest = at;
}

// `name`, listed beside a greatest folder that sorts at or after `bound`.
// A name too long to hold is no twin of a choice that fits.
static void watch_name(TwinWatch& watch, const char* name, const char* bound)
{
    PathBuffer folded;
    std::size_t length = 0;
    if (!fold_letter_case(name, folded, &length) || compare_names(folded.text, bound) < 0)
        return;
    if (watch.count == watched_capacity)
        prune(watch, bound);
    keep(watch, name, folded.text, length);
}

enum TwinAnswer { no_twin, twin_found, twin_possible };

static TwinAnswer find_twin(const TwinWatch& watch, const char* choice, PathBuffer& twin)
{
    PathBuffer folded;
    fold_letter_case(choice, folded);
    for (std::size_t i = 0; i < watch.count; i++) {
        if (std::strcmp(watch.kept[i].folded.text, folded.text) == 0) {
            copy_into_path_buffer(twin, watch.kept[i].name.text);
            return twin_found;
        }
    }
    if (!watch.any_filtered || compare_names(folded.text, watch.least_filtered.text) < 0 ||
        compare_names(folded.text, watch.greatest_filtered.text) > 0)
        return no_twin;
    return slot_is_set(watch, slot_of(folded.text)) ? twin_possible : no_twin;
}

// An entry's name, terminated even if the platform failed to terminate it.
static const char* name_of(WIN32_FIND_DATAA& entry)
{
    entry.cFileName[sizeof entry.cFileName - 1] = '\0';
    return entry.cFileName;
}

static bool is_end_of_listing(DWORD error)
{
    return error == ERROR_NO_MORE_FILES;
}

static bool is_missing(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// A second listing counts the entries Windows reads as `name`, apart from
// `name` itself, and keeps the last of them. False when that listing fails,
// or no longer holds `name`: the folder changed under the listing, and no
// answer can be trusted.
static bool count_twins(const PathBuffer& search_pattern, const char* name, std::uint32_t& twins,
                        PathBuffer& twin, DWORD& error)
{
    twins = 0;
    WIN32_FIND_DATAA entry;
    std::memset(&entry, 0, sizeof entry);
    HANDLE search = FindFirstFileA(search_pattern.text, &entry);
    if (search == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        return false;
    }
    std::uint32_t itself = 0;
    do {
        const char* listed = name_of(entry);
        if (!windows_reads_as_same(listed, name))
            continue;
        if (std::strcmp(listed, name) == 0 && itself == 0) {
            itself++;
            continue;
        }
        twins++;
        copy_into_path_buffer(twin, listed);
    } while (FindNextFileA(search, &entry));
    error = GetLastError();
    FindClose(search);
    if (!is_end_of_listing(error))
        return false;
    error = 0;
    return itself == 1;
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
    WIN32_FIND_DATAA entry;
    std::memset(&entry, 0, sizeof entry);
    HANDLE search = FindFirstFileA(path.text, &entry);
    if (search == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        return is_missing(error) ? selection_name_misaddressed : selection_look_up_failed;
    }
    bool exact = is_candidate(entry) && std::strcmp(name_of(entry), name) == 0;
    bool more = FindNextFileA(search, &entry) != FALSE;
    error = more ? 0 : GetLastError();
    FindClose(search);
    if (!more && !is_end_of_listing(error))
        return selection_look_up_failed;
    error = 0;
    return exact && !more ? selection_chosen : selection_name_misaddressed;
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
    best_name = best.name;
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
    TwinWatch watch;
    clear_held_name(best);
    std::memset(&watch, 0, sizeof watch);
    clear_path_buffer(best_name);

    WIN32_FIND_DATAA entry;
    std::memset(&entry, 0, sizeof entry);
    HANDLE search = FindFirstFileA(search_pattern.text, &entry);
    if (search == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        if (is_missing(error))
            return true;
        report.listing_error = error;
        return refuse(report, selection_listing_failed, best_name);
    }
    report.folder_listed = true;

    do {
        report.entries++;
        const char* name = name_of(entry);
        // No name beginning with a dot is a candidate, or a twin of one.
        if (name[0] == '.')
            continue;
        if (is_candidate(entry)) {
            report.qualifying++;
            if (sorts_after(name, best)) {
                if (best.name.text[0] != '\0' && !best.cut)
                    watch_name(watch, best.name.text, name);
                hold_name(best, name);
                continue;
            }
        }
        watch_name(watch, name, best.name.text);
    } while (FindNextFileA(search, &entry));
    // Any end but the listing's own may hide the folder that sorts last.
    DWORD error = GetLastError();
    FindClose(search);
    if (!is_end_of_listing(error)) {
        report.listing_error = error;
        return refuse(report, selection_listing_failed, best_name);
    }

    if (best.name.text[0] == '\0')
        return true;
    report.last_name = best.name;
    report.last_name_cut = best.cut;
    return settle(search_pattern, best, watch, report, best_name);
}
