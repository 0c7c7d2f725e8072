#include "exact_conversion.h"

#include <cstring>

#include "name_order.h"

// UTF-8 (which Windows 10 offers as the ANSI code page) has no look-alikes,
// and its conversion refuses the best-fit flag and the default character:
// there, only what UTF-8 cannot encode (a lone surrogate) is refused.
int convert_exactly(UINT code_page, const WCHAR* wide, int length, char* narrow, int room)
{
    if (code_page == CP_UTF8 || (code_page == CP_ACP && GetACP() == CP_UTF8))
        return WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, length, narrow, room,
                                   nullptr, nullptr);
    BOOL used_default = FALSE;
    const int converted = WideCharToMultiByte(code_page, WC_NO_BEST_FIT_CHARS, wide, length, narrow,
                                              room, nullptr, &used_default);
    return used_default ? 0 : converted;
}

bool to_wide_exactly(const char* ansi, WCHAR* wide, int room)
{
    if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, ansi, -1, wide, room) <= 0)
        return false;
    // Each character of the ANSI form takes at most four bytes back.
    char back[4 * 128];
    return std::strlen(ansi) < sizeof back &&
           convert_exactly(CP_ACP, wide, -1, back, static_cast<int>(sizeof back)) > 0 &&
           names_are_equal(back, ansi);
}

void write_unit_escape(unsigned unit, char (&escape)[unit_escape_length])
{
    static const char digits[] = "0123456789abcdef";
    escape[0] = '\\';
    escape[1] = 'u';
    for (std::size_t at = 0; at < 4; at++)
        escape[2 + at] = digits[(unit >> (12 - 4 * at)) & 0xF];
}

static bool is_hex_digit(WCHAR unit)
{
    return (unit >= '0' && unit <= '9') || (unit >= 'a' && unit <= 'f') ||
           (unit >= 'A' && unit <= 'F');
}

// Whether `wide` begins with what a reader takes for an escape, "\u" and
// four hexadecimal digits: a folder "u00e9" after a backslash, which would
// read as the "é" that code page 932 lacks.
static bool reads_as_escape(const WCHAR* wide)
{
    if (wide[0] != '\\' || wide[1] != 'u')
        return false;
    for (std::size_t i = 2; i < 6; i++) {
        if (!is_hex_digit(wide[i]))
            return false;
    }
    return true;
}

bool to_ansi_marked(const WCHAR* wide, char* narrow, std::size_t room)
{
    if (room == 0)
        return false;
    std::size_t length = 0;
    std::size_t at = 0;
    while (wide[at] != 0) {
        const int units = IS_HIGH_SURROGATE(wide[at]) && IS_LOW_SURROGATE(wide[at + 1]) ? 2 : 1;
        // A character is at most four bytes in any code page, an escape six a unit.
        char character[12];
        int size = reads_as_escape(wide + at)
                       ? 0
                       : convert_exactly(CP_ACP, wide + at, units, character, 4);
        if (size <= 0) {
            size = 0;
            for (int i = 0; i < units; i++) {
                char escape[unit_escape_length];
                write_unit_escape(wide[at + static_cast<std::size_t>(i)], escape);
                std::memcpy(character + size, escape, sizeof escape);
                size += static_cast<int>(sizeof escape);
            }
        }
        if (length + static_cast<std::size_t>(size) + 1 > room) {
            narrow[length] = '\0';
            return false;
        }
        std::memcpy(narrow + length, character, static_cast<std::size_t>(size));
        length += static_cast<std::size_t>(size);
        at += units == 2 ? 2u : 1u;
    }
    narrow[length] = '\0';
    return true;
}

void to_ansi_marked_or_cut(const WCHAR* wide, char* narrow, std::size_t room)
{
    static const char cut_mark[] = "...";
    if (!to_ansi_marked(wide, narrow, room - (sizeof cut_mark - 1)))
        std::strcat(narrow, cut_mark);
}
