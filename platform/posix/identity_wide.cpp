// The wide identity queries, derived from the ANSI ones: the stand-in's ANSI
// code page is the bytes themselves, so each byte is one wide character.
#include "posix_platform.h"

typedef BOOL (*NarrowQuery)(char* buffer, DWORD* size);

static BOOL widen_answer(NarrowQuery query, WCHAR* buffer, DWORD* size)
{
    char narrow[MAX_PATH];
    DWORD narrow_size = *size < sizeof narrow ? *size : static_cast<DWORD>(sizeof narrow);
    if (!query(narrow, &narrow_size)) {
        *size = narrow_size;
        return FALSE;
    }
    // narrow_size counts the NUL, which is widened too.
    for (DWORD i = 0; i < narrow_size; i++)
        buffer[i] = static_cast<WCHAR>(static_cast<unsigned char>(narrow[i]));
    *size = narrow_size;
    return TRUE;
}

BOOL GetProfilesDirectoryW(WCHAR* buffer, DWORD* size)
{
    return widen_answer(GetProfilesDirectoryA, buffer, size);
}

BOOL GetUserNameW(WCHAR* buffer, DWORD* size)
{
    return widen_answer(GetUserNameA, buffer, size);
}
