// The wide identity queries, derived from the ANSI ones: the stand-in's ANSI
// code page is the bytes themselves, so each byte is one wide character.
#include "posix_platform.h"

typedef BOOL (*NarrowQuery)(HANDLE token, char* buffer, DWORD* size);

static BOOL widen_answer(NarrowQuery query, HANDLE token, WCHAR* buffer, DWORD* size)
{
    char narrow[MAX_PATH];
    DWORD narrow_size = *size < sizeof narrow ? *size : static_cast<DWORD>(sizeof narrow);
    if (!query(token, narrow, &narrow_size)) {
        *size = narrow_size;
        return FALSE;
    }
    // narrow_size counts the NUL, which is widened too.
    for (DWORD i = 0; i < narrow_size; i++)
        buffer[i] = static_cast<WCHAR>(static_cast<unsigned char>(narrow[i]));
    *size = narrow_size;
    return TRUE;
}

static BOOL profiles_directory(HANDLE, char* buffer, DWORD* size)
{
    return GetProfilesDirectoryA(buffer, size);
}

static BOOL user_name(HANDLE, char* buffer, DWORD* size)
{
    return GetUserNameA(buffer, size);
}

BOOL GetProfilesDirectoryW(WCHAR* buffer, DWORD* size)
{
    return widen_answer(profiles_directory, nullptr, buffer, size);
}

BOOL GetUserNameW(WCHAR* buffer, DWORD* size)
{
    return widen_answer(user_name, nullptr, buffer, size);
}

BOOL GetUserProfileDirectoryW(HANDLE token, WCHAR* buffer, DWORD* size)
{
    return widen_answer(GetUserProfileDirectoryA, token, buffer, size);
}
