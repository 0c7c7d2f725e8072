#include "exact_conversion.h"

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
