// A path resolved as Windows resolves one before handing it to the file
// system, as far as a POSIX path can be.
#include <unistd.h>

#include <climits>

#include "posix_platform.h"

static bool separates(WCHAR unit)
{
    return unit == '/' || unit == '\\';
}

DWORD GetFullPathNameW(const WCHAR* path, DWORD room, WCHAR* resolved, WCHAR** file_part)
{
    if (file_part != nullptr)
        *file_part = nullptr;
    if (path == nullptr || path[0] == 0) {
        SetLastError(ERROR_INVALID_NAME);
        return 0;
    }
    // A relative path is read against the current folder, whose bytes are
    // the stand-in's ANSI code page: each byte one character.
    WCHAR relative[32768];
    if (!separates(path[0])) {
        char current[PATH_MAX];
        if (getcwd(current, sizeof current) == nullptr) {
            SetLastError(ERROR_INVALID_NAME);
            return 0;
        }
        std::size_t length = 0;
        for (const char* byte = current; *byte != '\0'; byte++)
            relative[length++] = static_cast<WCHAR>(static_cast<unsigned char>(*byte));
        relative[length++] = '/';
        for (const WCHAR* unit = path; *unit != 0; unit++) {
            if (length + 1 >= sizeof relative / sizeof relative[0]) {
                SetLastError(ERROR_INVALID_NAME);
                return 0;
            }
            relative[length++] = *unit;
        }
        relative[length] = 0;
        path = relative;
    }
    // Built in place of the answer's room, each component after a "/": a
    // "." one dropped, a ".." one taking the one before it away (none above
    // the root), a separator at the end kept, as Windows keeps it.
    WCHAR built[32768];
    std::size_t length = 0;
    const WCHAR* next = path;
    while (*next != 0) {
        while (separates(*next))
            next++;
        const WCHAR* end = next;
        while (*end != 0 && !separates(*end))
            end++;
        const std::size_t size = static_cast<std::size_t>(end - next);
        const bool is_dot = size == 1 && next[0] == '.';
        const bool is_parent = size == 2 && next[0] == '.' && next[1] == '.';
        if (is_parent) {
            while (length > 0 && built[length - 1] != '/')
                length--;
            if (length > 0)
                length--;
        } else if (size != 0 && !is_dot) {
            if (length + 2 + size >= sizeof built / sizeof built[0]) {
                SetLastError(ERROR_INVALID_NAME);
                return 0;
            }
            built[length++] = '/';
            for (std::size_t i = 0; i < size; i++)
                built[length++] = next[i];
        }
        next = end;
    }
    if (length != 0 && separates(next[-1]))
        built[length++] = '/';
    if (length == 0)
        built[length++] = '/';
    if (length + 1 > room)
        return static_cast<DWORD>(length + 1);
    for (std::size_t i = 0; i < length; i++)
        resolved[i] = built[i];
    resolved[length] = 0;
    return static_cast<DWORD>(length);
}
