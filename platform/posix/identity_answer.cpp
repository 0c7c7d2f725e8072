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

BOOL profiles_directory_of_home(const char* home, char* buffer, DWORD* size)
{
    std::size_t length = std::strlen(home);
    if (length == 0 || home[0] != '/')
        return FALSE;
    while (length > 1 && home[length - 1] == '/')
        length--;
    while (length > 0 && home[length - 1] != '/')
        length--;
    while (length > 1 && home[length - 1] == '/')
        length--;
    return answer_identity_query(home, length, buffer, size);
}
