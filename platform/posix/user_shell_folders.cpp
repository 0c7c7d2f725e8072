// The process's token and its environment, as far as the check asks.
#include <cstdlib>
#include <cstring>

#include "posix_platform.h"

extern char** environ;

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

static WCHAR ascii_upper(WCHAR unit)
{
    return unit >= 'a' && unit <= 'z' ? static_cast<WCHAR>(unit - 'a' + 'A') : unit;
}

// The value of the variable whose name is `name`'s `length` units, ASCII
// letter case aside as Windows looks names up; null when none is set.
static const char* variable_value(const WCHAR* name, std::size_t length)
{
    for (char** entry = environ; entry != nullptr && *entry != nullptr; entry++) {
        const char* text = *entry;
        std::size_t at = 0;
        while (at < length && text[at] != '\0' && text[at] != '=' &&
               ascii_upper(static_cast<WCHAR>(static_cast<unsigned char>(text[at]))) ==
                   ascii_upper(name[at]))
            at++;
        if (at == length && text[at] == '=')
            return text + at + 1;
    }
    return nullptr;
}

static bool is_profile_variable(const WCHAR* name, std::size_t length)
{
    static const WCHAR profile_variable[] = u"USERPROFILE";
    if (length != sizeof profile_variable / sizeof profile_variable[0] - 1)
        return false;
    for (std::size_t i = 0; i < length; i++) {
        if (ascii_upper(name[i]) != profile_variable[i])
            return false;
    }
    return true;
}

// The expansion, "%USERPROFILE%" as `profile` where that is given.
static DWORD expanded_with(const WCHAR* text, WCHAR* expanded, DWORD room, const WCHAR* profile)
{
    std::size_t length = 0;
    const auto put = [&](WCHAR unit) {
        if (length < room)
            expanded[length] = unit;
        length++;
    };
    const WCHAR* next = text;
    while (*next != 0) {
        const WCHAR* end = nullptr;
        if (next[0] == '%') {
            for (const WCHAR* look = next + 1; *look != 0 && end == nullptr; look++) {
                if (*look == '%')
                    end = look;
            }
        }
        const bool named = end != nullptr && end != next + 1;
        const std::size_t name_length = named ? static_cast<std::size_t>(end - next - 1) : 0;
        if (named && profile != nullptr && is_profile_variable(next + 1, name_length)) {
            for (const WCHAR* unit = profile; *unit != 0; unit++)
                put(*unit);
            next = end + 1;
            continue;
        }
        const char* value = named ? variable_value(next + 1, name_length) : nullptr;
        if (value == nullptr) {
            const WCHAR* stop = named ? end + 1 : next + 1;
            for (; next != stop; next++)
                put(*next);
            continue;
        }
        for (const char* byte = value; *byte != '\0'; byte++)
            put(static_cast<WCHAR>(static_cast<unsigned char>(*byte)));
        next = end + 1;
    }
    put(0);
    return static_cast<DWORD>(length);
}

DWORD ExpandEnvironmentStringsW(const WCHAR* text, WCHAR* expanded, DWORD room)
{
    return expanded_with(text, expanded, room, nullptr);
}

BOOL ExpandEnvironmentStringsForUserW(HANDLE token, const WCHAR* text, WCHAR* expanded, DWORD room)
{
    WCHAR profile[MAX_PATH];
    DWORD size = MAX_PATH;
    if (token == nullptr || !GetUserProfileDirectoryW(token, profile, &size))
        return FALSE;
    if (expanded_with(text, expanded, room, profile) > room) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    return TRUE;
}
