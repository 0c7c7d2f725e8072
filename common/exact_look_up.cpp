#include "exact_look_up.h"

#include <cstring>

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
    WIN32_FIND_DATAA entry;
    std::memset(&entry, 0, sizeof entry);
    HANDLE search = FindFirstFileA(path.text, &entry);
    if (search == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        return is_missing(error) ? look_up_other : look_up_failed;
    }
    const bool exact = names_are_equal(name_of(entry), name);
    attributes = entry.dwFileAttributes;
    const bool more = FindNextFileA(search, &entry) != FALSE;
    error = more ? 0 : GetLastError();
    FindClose(search);
    if (!more && error != ERROR_NO_MORE_FILES)
        return look_up_failed;
    error = 0;
    return exact && !more ? look_up_exact : look_up_other;
}
