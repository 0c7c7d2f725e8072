#include "exact_conversion.h"

#include <cstring>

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
           std::strcmp(back, ansi) == 0;
}
