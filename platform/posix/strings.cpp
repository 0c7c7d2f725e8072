#include <cstring>

#include "posix_platform.h"

int lstrlenA(const char* text)
{
    if (text == nullptr)
        return 0;
    return static_cast<int>(std::strlen(text));
}

BOOL IsDBCSLeadByteEx(UINT code_page, BYTE byte)
{
    switch (code_page == CP_ACP ? GetACP() : code_page) {
    case 932: // Japanese (Shift JIS)
        return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case 936: // Simplified Chinese (GBK)
    case 949: // Korean (Unified Hangul Code)
    case 950: // Traditional Chinese (Big5)
        return byte >= 0x81 && byte <= 0xFE;
    default:
        return FALSE;
    }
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

// UTF-8 of one character, or 0 for a surrogate or a value past U+10FFFF.
static int utf8_of(unsigned long character, char* bytes)
{
    if (character < 0x80) {
        bytes[0] = static_cast<char>(character);
        return 1;
    }
    if (character < 0x800) {
        bytes[0] = static_cast<char>(0xC0 | (character >> 6));
        bytes[1] = static_cast<char>(0x80 | (character & 0x3F));
        return 2;
    }
    if ((character >= 0xD800 && character <= 0xDFFF) || character > 0x10FFFF)
        return 0;
    if (character < 0x10000) {
        bytes[0] = static_cast<char>(0xE0 | (character >> 12));
        bytes[1] = static_cast<char>(0x80 | ((character >> 6) & 0x3F));
        bytes[2] = static_cast<char>(0x80 | (character & 0x3F));
        return 3;
    }
    bytes[0] = static_cast<char>(0xF0 | (character >> 18));
    bytes[1] = static_cast<char>(0x80 | ((character >> 12) & 0x3F));
    bytes[2] = static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    bytes[3] = static_cast<char>(0x80 | (character & 0x3F));
    return 4;
}

static int wide_to_utf8(DWORD flags, const WCHAR* wide, int length, char* narrow, int narrow_room)
{
    int written = 0;
    for (int i = 0; i < length; i++) {
        char bytes[4];
        int count = utf8_of(static_cast<unsigned long>(wide[i]), bytes);
        if (count == 0) {
            if ((flags & WC_ERR_INVALID_CHARS) != 0) {
                SetLastError(ERROR_NO_UNICODE_TRANSLATION);
                return 0;
            }
            count = utf8_of(0xFFFD, bytes);
        }
        if (written + count > narrow_room) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        for (int j = 0; j < count; j++)
            narrow[written++] = bytes[j];
    }
    return written;
}

static int wide_to_latin1(const WCHAR* wide, int length, char* narrow, int narrow_room,
                          const char* default_char, BOOL* used_default)
{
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

int WideCharToMultiByte(DWORD code_page, DWORD flags, const WCHAR* wide, int wide_length,
                        char* narrow, int narrow_room, const char* default_char, BOOL* used_default)
{
    const DWORD resolved = code_page == CP_ACP ? GetACP() : code_page;
    const int length = length_of(wide, wide_length);
    if (resolved != CP_UTF8)
        return wide_to_latin1(wide, length, narrow, narrow_room, default_char, used_default);
    if ((flags & ~WC_ERR_INVALID_CHARS) != 0) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    if (default_char != nullptr || used_default != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return wide_to_utf8(flags, wide, length, narrow, narrow_room);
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
