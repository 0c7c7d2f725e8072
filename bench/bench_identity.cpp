// Identity for benchmark runs only: the profiles directory and user name come
// from ARCHIVE_BENCH_PROFILES_DIRECTORY and ARCHIVE_BENCH_USER. The shipped
// tool never reads the environment.
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

static BOOL answer(const char* variable, char* buffer, DWORD* size)
{
    const char* text = std::getenv(variable);
    if (text == nullptr || *text == '\0')
        return FALSE;
    std::size_t length = std::strlen(text);
    if (length + 1 > *size) {
        *size = static_cast<DWORD>(length + 1);
        return FALSE;
    }
    std::memcpy(buffer, text, length + 1);
    *size = static_cast<DWORD>(length + 1);
    return TRUE;
}

BOOL GetProfilesDirectoryA(char* buffer, DWORD* size)
{
    return answer("ARCHIVE_BENCH_PROFILES_DIRECTORY", buffer, size);
}

BOOL GetUserNameA(char* buffer, DWORD* size)
{
    return answer("ARCHIVE_BENCH_USER", buffer, size);
}
