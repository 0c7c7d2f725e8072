#include "ansi_form.h"

#include <cstring>

bool to_ansi_exactly(const WCHAR* wide, char* ansi, int room)
{
    if (GetACP() == CP_UTF8)
        return WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, -1, ansi, room, nullptr,
                                   nullptr) > 0;
    BOOL used_default = FALSE;
    return WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, -1, ansi, room, nullptr,
                               &used_default) > 0 &&
           !used_default;
}

bool to_wide_exactly(const char* ansi, WCHAR* wide, int room)
{
    if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, ansi, -1, wide, room) <= 0)
        return false;
    // Each byte of the ANSI form takes at most one wide character.
    char back[4 * 128];
    const std::size_t length = std::strlen(ansi);
    return length < sizeof back && to_ansi_exactly(wide, back, static_cast<int>(sizeof back)) &&
           std::strcmp(back, ansi) == 0;
}
