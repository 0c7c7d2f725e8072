#include <cstring>

#include "posix_platform.h"

int lstrlenA(const char* text)
{
    if (text == nullptr)
        return 0;
    return static_cast<int>(std::strlen(text));
}

// Both conversions take a length of -1 to mean "up to and with the NUL" and
// answer the count written, or 0 with ERROR_INSUFFICIENT_BUFFER.
static int length_of(const WCHAR* wide, int wide_length)
{
    if (wide_length >= 0)
        return wide_length;
    int length = 0;
    while (wide[length] != 0)
        length++;
    return length + 1;
}

int WideCharToMultiByte(DWORD, DWORD, const WCHAR* wide, int wide_length, char* narrow,
                        int narrow_room, const char* default_char, BOOL* used_default)
{
    const int length = length_of(wide, wide_length);
    if (length > narrow_room) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    BOOL defaulted = FALSE;
    for (int i = 0; i < length; i++) {
        if (wide[i] >= 0 && wide[i] <= 0xFF) {
            narrow[i] = static_cast<char>(static_cast<unsigned char>(wide[i]));
            continue;
        }
        narrow[i] = default_char != nullptr ? *default_char : '?';
        defaulted = TRUE;
    }
    if (used_default != nullptr)
        *used_default = defaulted;
    return length;
}

int MultiByteToWideChar(DWORD, DWORD, const char* narrow, int narrow_length, WCHAR* wide,
                        int wide_room)
{
    const int length = narrow_length >= 0 ? narrow_length : lstrlenA(narrow) + 1;
    if (length > wide_room) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    for (int i = 0; i < length; i++)
        wide[i] = static_cast<WCHAR>(static_cast<unsigned char>(narrow[i]));
    return length;
}
