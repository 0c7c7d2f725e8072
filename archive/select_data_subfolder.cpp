#include "select_data_subfolder.h"

#include <cstring>

#include "../platform/platform.h"
#include "name_order.h"

// A name as the selection holds it. One too long for the buffer keeps its
// leading 127 bytes and is marked cut: that is enough to order it against any
// other name, and a cut name is never used as a path.
struct HeldName {
    PathBuffer name;
    bool cut;
    bool unusable;
};

static void clear_held_name(HeldName& held)
{
    clear_path_buffer(held.name);
    held.cut = false;
    held.unusable = false;
}

static void hold_name(HeldName& held, const char* name)
{
    clear_held_name(held);
    std::size_t length = 0;
    while (name[length] != '\0' && length + 1 < sizeof held.name.text)
        length++;
    std::memcpy(held.name.text, name, length);
    held.cut = name[length] != '\0';
    held.unusable = held.cut || std::strchr(held.name.text, '\\') != nullptr;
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

bool select_data_subfolder(const PathBuffer& search_pattern, PathBuffer& best_name)
{
    HeldName candidate;
    HeldName best;
    clear_held_name(candidate);
    clear_held_name(best);
    clear_path_buffer(best_name);

    WIN32_FIND_DATAA entry;
    std::memset(&entry, 0, sizeof entry);
    HANDLE search = FindFirstFileA(search_pattern.text, &entry);
    if (search == INVALID_HANDLE_VALUE)
        return true;

    do {
        // The platform promises a terminated name; do not rely on it.
        entry.cFileName[sizeof entry.cFileName - 1] = '\0';
        if (!is_candidate(entry))
            continue;
        hold_name(candidate, entry.cFileName);
        if (sorts_after(candidate, best))
            best = candidate;
    } while (FindNextFileA(search, &entry));
    FindClose(search);

    if (best.unusable)
        return false;
    best_name = best.name;
    return true;
}
