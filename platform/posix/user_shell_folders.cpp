// The process's token and the user's registry, as far as the check asks: the
// stand-in has no registry, so no shell folder is ever redirected there.
#include <cstdlib>
#include <cstring>

#include "posix_platform.h"

// The one process, whose pseudo-handle is never closed.
HANDLE GetCurrentProcess()
{
    return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));
}

// The token stands for the process's own account (the one process there
// is): GetUserProfileDirectoryA asks the password database for the
// effective user.
BOOL OpenProcessToken(HANDLE, DWORD access, HANDLE* token)
{
    if ((access & TOKEN_QUERY) == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *token = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-4));
    return TRUE;
}

LSTATUS RegOpenKeyExA(HKEY, const char*, DWORD, DWORD, HKEY* opened)
{
    *opened = nullptr;
    return static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND);
}

LSTATUS RegQueryValueExA(HKEY, const char*, DWORD*, DWORD*, BYTE*, DWORD*)
{
    return static_cast<LSTATUS>(ERROR_INVALID_HANDLE);
}

LSTATUS RegCloseKey(HKEY)
{
    return ERROR_SUCCESS;
}

DWORD ExpandEnvironmentStringsA(const char* text, char* expanded, DWORD room)
{
    std::size_t length = 0;
    const auto put = [&](const char* piece, std::size_t size) {
        if (length + size < room)
            std::memcpy(expanded + length, piece, size);
        length += size;
    };
    const char* next = text;
    while (*next != '\0') {
        const char* end = next[0] == '%' ? std::strchr(next + 1, '%') : nullptr;
        if (end == nullptr || end == next + 1) {
            put(next, 1);
            next++;
            continue;
        }
        char name[256];
        const std::size_t name_length = static_cast<std::size_t>(end - next - 1);
        const char* value = nullptr;
        if (name_length < sizeof name) {
            std::memcpy(name, next + 1, name_length);
            name[name_length] = '\0';
            value = std::getenv(name);
        }
        if (value == nullptr) {
            put(next, static_cast<std::size_t>(end - next + 1));
        } else {
            put(value, std::strlen(value));
        }
        next = end + 1;
    }
    if (length + 1 > room)
        return static_cast<DWORD>(length + 1);
    expanded[length] = '\0';
    return static_cast<DWORD>(length + 1);
}
