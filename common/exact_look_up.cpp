#include "exact_look_up.h"

#include <cstring>

#include "name_order.h"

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
