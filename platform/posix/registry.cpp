// The user's registry as far as the check asks: the stand-in has none, so
// no key is there and no shell folder is ever redirected. A file of its own,
// so that a test can link a registry in its place.
#include "posix_platform.h"

LSTATUS RegOpenKeyExW(HKEY, const WCHAR*, DWORD, DWORD, HKEY* opened)
{
    *opened = nullptr;
    return static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND);
}

LSTATUS RegQueryValueExW(HKEY, const WCHAR*, DWORD*, DWORD*, BYTE*, DWORD*)
{
    return static_cast<LSTATUS>(ERROR_INVALID_HANDLE);
}

LSTATUS RegCloseKey(HKEY)
{
    return ERROR_SUCCESS;
}
