#include "identity_answer.h"

#include <cstring>

#include "host_path.h"

BOOL answer_identity_query(const char* text, std::size_t length, char* buffer, DWORD* size)
{
    if (holds_backslash(text, length))
        return FALSE;
    const DWORD needed = static_cast<DWORD>(length + 1);
    if (needed > *size) {
        *size = needed;
        return FALSE;
    }
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
    *size = needed;
    return TRUE;
}

// The length of the first `length` bytes of `path` without the separators
// at their end, the root "/" kept.
static std::size_t without_end_separators(const char* path, std::size_t length)
{
    while (length > 1 && path[length - 1] == '/')
        length--;
    return length;
}

BOOL profiles_directory_of_home(const char* home, char* buffer, DWORD* size)
{
    std::size_t length = std::strlen(home);
    if (length == 0 || home[0] != '/')
        return FALSE;
    length = without_end_separators(home, length);
    while (length > 0 && home[length - 1] != '/')
        length--;
    return answer_identity_query(home, without_end_separators(home, length), buffer, size);
}

BOOL profile_of_home(const char* home, char* buffer, DWORD* size)
{
    const std::size_t length = std::strlen(home);
    if (length == 0 || home[0] != '/')
        return FALSE;
    return answer_identity_query(home, without_end_separators(home, length), buffer, size);
}
