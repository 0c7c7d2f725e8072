#include <locale.h>
#include <wctype.h>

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

// The character that starts at `wide[at]` and how many units it takes: a
// surrogate pair is one character, a lone surrogate stays itself (and
// converts to no UTF-8).
static unsigned long character_at(const WCHAR* wide, int length, int at, int& units)
{
    units = 1;
    if (!IS_HIGH_SURROGATE(wide[at]) || at + 1 >= length || !IS_LOW_SURROGATE(wide[at + 1]))
        return wide[at];
    units = 2;
    return 0x10000 + ((static_cast<unsigned long>(wide[at]) - 0xD800) << 10) +
           (static_cast<unsigned long>(wide[at + 1]) - 0xDC00);
}

static int wide_to_utf8(DWORD flags, const WCHAR* wide, int length, char* narrow, int narrow_room)
{
    int written = 0;
    for (int at = 0; at < length;) {
        int units = 1;
        char bytes[4];
        int count = utf8_of(character_at(wide, length, at, units), bytes);
        at += units;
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
        if (wide[i] <= 0xFF) {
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

// The code pages whose conversion Windows documents as taking no flags
// (ISO 2022's, ISCII's, UTF-7, Symbol), and GB18030, which takes
// WC_ERR_INVALID_CHARS alone: any other flag is ERROR_INVALID_FLAGS.
static bool refuses_flags(DWORD code_page, DWORD flags)
{
    const bool takes_none = code_page == 42 || code_page == 50220 || code_page == 50221 ||
                            code_page == 50222 || code_page == 50225 || code_page == 50227 ||
                            code_page == 50229 || (code_page >= 57002 && code_page <= 57011) ||
                            code_page == 65000;
    if (takes_none)
        return flags != 0;
    return code_page == 54936 && (flags & ~WC_ERR_INVALID_CHARS) != 0;
}

int WideCharToMultiByte(DWORD code_page, DWORD flags, const WCHAR* wide, int wide_length,
                        char* narrow, int narrow_room, const char* default_char, BOOL* used_default)
{
    const DWORD resolved = code_page == CP_ACP ? GetACP() : code_page;
    if (refuses_flags(resolved, flags)) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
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

// One UTF-8 character at `narrow`: its length, or 0 for an invalid sequence
// (a stray continuation byte, an overlong form, a surrogate, past U+10FFFF).
static int utf8_character(const unsigned char* narrow, int room, unsigned long& character)
{
    const unsigned char lead = narrow[0];
    int length = 0;
    if (lead < 0x80)
        length = 1;
    else if (lead >= 0xC2 && lead < 0xE0)
        length = 2;
    else if (lead >= 0xE0 && lead < 0xF0)
        length = 3;
    else if (lead >= 0xF0 && lead < 0xF5)
        length = 4;
    if (length == 0 || length > room)
        return 0;
    character = length == 1 ? lead : static_cast<unsigned long>(lead & (0x7F >> length));
    for (int i = 1; i < length; i++) {
        if ((narrow[i] & 0xC0) != 0x80)
            return 0;
        character = character << 6 | (narrow[i] & 0x3F);
    }
    const unsigned long least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (character < least[length] || character > 0x10FFFF ||
        (character >= 0xD800 && character <= 0xDFFF))
        return 0;
    return length;
}

// Invalid bytes fail the whole conversion with MB_ERR_INVALID_CHARS and
// become U+FFFD without it, as on Windows. A character past U+FFFF takes two
// units, a surrogate pair, as WCHAR is 16 bits wide.
static int utf8_to_wide(DWORD flags, const char* narrow, int length, WCHAR* wide, int wide_room)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(narrow);
    int written = 0;
    for (int at = 0; at < length;) {
        unsigned long character = 0xFFFD;
        int size = utf8_character(bytes + at, length - at, character);
        if (size == 0 && (flags & MB_ERR_INVALID_CHARS) != 0) {
            SetLastError(ERROR_NO_UNICODE_TRANSLATION);
            return 0;
        }
        if (size == 0)
            character = 0xFFFD;
        const int units = character > 0xFFFF ? 2 : 1;
        if (written + units > wide_room) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        if (units == 2) {
            wide[written++] = static_cast<WCHAR>(0xD800 + ((character - 0x10000) >> 10));
            wide[written++] = static_cast<WCHAR>(0xDC00 + ((character - 0x10000) & 0x3FF));
        } else {
            wide[written++] = static_cast<WCHAR>(character);
        }
        at += size == 0 ? 1 : size;
    }
    return written;
}

int MultiByteToWideChar(DWORD code_page, DWORD flags, const char* narrow, int narrow_length,
                        WCHAR* wide, int wide_room)
{
    const DWORD resolved = code_page == CP_ACP ? GetACP() : code_page;
    const int length = narrow_length >= 0 ? narrow_length : lstrlenA(narrow) + 1;
    if (resolved == CP_UTF8)
        return utf8_to_wide(flags, narrow, length, wide, wide_room);
    if (length > wide_room) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    for (int i = 0; i < length; i++)
        wide[i] = static_cast<WCHAR>(static_cast<unsigned char>(narrow[i]));
    return length;
}

// The C library's uppercase mapping of all of Unicode, C.UTF-8's, asked for
// by name: the programs never set a locale, and the "C" locale's maps ASCII
// alone.
static WCHAR upper_unit(WCHAR unit)
{
    static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (unicode == static_cast<locale_t>(0))
        return unit >= 'a' && unit <= 'z' ? static_cast<WCHAR>(unit - 'a' + 'A') : unit;
    const wint_t upper = towupper_l(static_cast<wint_t>(unit), unicode);
    return upper <= 0xFFFF ? static_cast<WCHAR>(upper) : unit;
}

int CompareStringOrdinal(const WCHAR* first, int first_length, const WCHAR* second,
                         int second_length, BOOL ignore_case)
{
    if (first == nullptr || second == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const int first_units = first_length < 0 ? length_of(first, -1) - 1 : first_length;
    const int second_units = second_length < 0 ? length_of(second, -1) - 1 : second_length;
    for (int at = 0; at < first_units && at < second_units; at++) {
        const WCHAR a = ignore_case ? upper_unit(first[at]) : first[at];
        const WCHAR b = ignore_case ? upper_unit(second[at]) : second[at];
        if (a != b)
            return a < b ? CSTR_LESS_THAN : CSTR_GREATER_THAN;
    }
    if (first_units == second_units)
        return CSTR_EQUAL;
    return first_units < second_units ? CSTR_LESS_THAN : CSTR_GREATER_THAN;
}
