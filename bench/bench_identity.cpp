// Identity for benchmark runs only: the profiles directory and user name come
// from ARCHIVE_BENCH_PROFILES_DIRECTORY and ARCHIVE_BENCH_USER. The shipped
// tool never reads the environment.
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "platform/posix/identity_answer.h"

static BOOL answer(const char* variable, char* buffer, DWORD* size)
{
    const char* text = std::getenv(variable);
    if (text == nullptr || *text == '\0')
        return FALSE;
    return answer_identity_query(text, std::strlen(text), buffer, size);
}

BOOL GetProfilesDirectoryA(char* buffer, DWORD* size)
{
    return answer("ARCHIVE_BENCH_PROFILES_DIRECTORY", buffer, size);
}

BOOL GetUserNameA(char* buffer, DWORD* size)
{
    return answer("ARCHIVE_BENCH_USER", buffer, size);
}
