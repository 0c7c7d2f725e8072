#include "exact_look_up.h"

#include <cstring>

#include "ansi_listing.h"
#include "archive/name_order.h"

bool is_missing(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

const char* name_of(WIN32_FIND_DATAA& entry)
{
    entry.cFileName[sizeof entry.cFileName - 1] = '\0';
    return entry.cFileName;
}

ExactLookUp look_up_exactly(const PathBuffer& path, const char* name, DWORD& attributes,
                            DWORD& error)
{
    AnsiListing look_up;
    if (!begin_ansi_listing(look_up, path.text)) {
        error = look_up.error;
        return is_missing(error) ? look_up_other : look_up_failed;
    }
    const WIN32_FIND_DATAA* found = next_ansi_entry(look_up);
    const bool exact = names_are_equal(found->cFileName, name);
    attributes = found->dwFileAttributes;
    const bool more = next_ansi_entry(look_up) != nullptr;
    end_ansi_listing(look_up);
    if (!more && look_up.error != 0) {
        error = look_up.error;
        return look_up_failed;
    }
    error = 0;
    return exact && !more ? look_up_exact : look_up_other;
}
