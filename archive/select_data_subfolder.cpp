#include "select_data_subfolder.h"

#include <cstring>

#include "../platform/platform.h"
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
    std::size_t length = 0;
    while (name[length] != '\0' && length + 1 < sizeof held.name.text)
        length++;
    std::memcpy(held.name.text, name, length);
    held.cut = name[length] != '\0';
}

// Of two names with the same leading bytes, the cut one is the longer.
static bool sorts_after(const HeldName& a, const HeldName& b)
{
    int order = compare_names(a.name.text, b.name.text);
    if (order != 0)
        return order > 0;
    return a.cut && !b.cut;
}

static bool is_candidate(const WIN32_FIND_DATAA& entry)
{
    return entry.cFileName[0] != '.' && (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Which names were listed more than once, as Windows reads them, kept as two
// bit sets over a hash of the case-folded name: fixed storage for a listing
// of any length. A hash seen twice may be a collision, so a second listing
// confirms it; one seen once rules a twin out.
constexpr std::uint32_t twin_slots = 65536;

struct TwinFilter {
    unsigned char seen[twin_slots / 8];
    unsigned char seen_twice[twin_slots / 8];
};

static std::uint32_t folded_hash(const char* name)
{
    std::uint32_t hash = 2166136261u;
    for (const unsigned char* next = reinterpret_cast<const unsigned char*>(name); *next != 0;
         next++) {
        hash = (hash ^ folded_letter_case(*next)) * 16777619u;
    }
    return hash % twin_slots;
}

static bool bit_is_set(const unsigned char* bits, std::uint32_t slot)
{
    return (bits[slot / 8] & (1u << (slot % 8))) != 0;
}

static void note_listed_name(TwinFilter& filter, const char* name)
{
    std::uint32_t slot = folded_hash(name);
    unsigned char* bits = bit_is_set(filter.seen, slot) ? filter.seen_twice : filter.seen;
    bits[slot / 8] = static_cast<unsigned char>(bits[slot / 8] | (1u << (slot % 8)));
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

static bool is_missing_folder(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// A second listing counts the entries Windows reads as `name`. False when
// that listing fails: then no answer can be trusted.
static bool count_same_names(const PathBuffer& search_pattern, const char* name,
                             std::uint32_t& count, DWORD& error)
{
    count = 0;
    WIN32_FIND_DATAA entry;
    std::memset(&entry, 0, sizeof entry);
    HANDLE search = FindFirstFileA(search_pattern.text, &entry);
    if (search == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        return false;
    }
    do {
        if (windows_reads_as_same(name_of(entry), name))
            count++;
    } while (FindNextFileA(search, &entry));
    error = GetLastError();
    FindClose(search);
    return is_end_of_listing(error);
}

static bool refuse(SelectionReport& report, SelectionOutcome why, PathBuffer& best_name)
{
    report.outcome = why;
    clear_path_buffer(best_name);
    return false;
}

bool select_data_subfolder(const PathBuffer& search_pattern, PathBuffer& best_name,
                           SelectionReport* report_out)
{
    SelectionReport unasked = {selection_chosen, false, 0, 0, 0};
    SelectionReport& report = report_out != nullptr ? *report_out : unasked;
    report = SelectionReport{selection_chosen, false, 0, 0, 0};

    HeldName candidate;
    HeldName best;
    TwinFilter twins;
    clear_held_name(candidate);
    clear_held_name(best);
    std::memset(&twins, 0, sizeof twins);
    clear_path_buffer(best_name);

    WIN32_FIND_DATAA entry;
    std::memset(&entry, 0, sizeof entry);
    HANDLE search = FindFirstFileA(search_pattern.text, &entry);
    if (search == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        if (is_missing_folder(error))
            return true;
        report.listing_error = error;
        return refuse(report, selection_listing_failed, best_name);
    }
    report.folder_listed = true;

    do {
        report.entries++;
        const char* name = name_of(entry);
        if (name[0] != '.')
            note_listed_name(twins, name);
        if (!is_candidate(entry))
            continue;
        report.qualifying++;
        hold_name(candidate, name);
        if (sorts_after(candidate, best))
            best = candidate;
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
    if (best.cut)
        return refuse(report, selection_name_too_long, best_name);
    if (!is_addressable_name(best.name.text))
        return refuse(report, selection_name_unaddressable, best_name);
    if (bit_is_set(twins.seen_twice, folded_hash(best.name.text))) {
        std::uint32_t same = 0;
        if (!count_same_names(search_pattern, best.name.text, same, error)) {
            report.listing_error = error;
            return refuse(report, selection_listing_failed, best_name);
        }
        // None: the folder changed under the listing, which is no answer either.
        if (same == 0)
            return refuse(report, selection_listing_failed, best_name);
        if (same > 1)
            return refuse(report, selection_name_ambiguous, best_name);
    }
    best_name = best.name;
    return true;
}
