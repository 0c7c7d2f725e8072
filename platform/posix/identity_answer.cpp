#include "identity_answer.h"

#include <cstring>

BOOL answer_within_size(const char* text, std::size_t length, char* buffer, DWORD* size)
{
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
