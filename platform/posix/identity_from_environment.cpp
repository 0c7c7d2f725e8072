// Identity for the demonstration and the benchmark only: the profiles
// directory and user name come from ARCHIVE_STANDIN_PROFILES_DIRECTORY and
// ARCHIVE_STANDIN_USER, so that whole runs work in a temporary folder rather
// than in a real profile. The shipped programs never read the environment:
// they link identity.cpp, which asks the password database.
#include <cstdlib>
#include <cstring>

#include "identity_answer.h"
#include "posix_platform.h"

static BOOL answer(const char* variable, char* buffer, DWORD* size)
{
    const char* text = std::getenv(variable);
    if (text == nullptr || *text == '\0')
        return FALSE;
    return answer_identity_query(text, std::strlen(text), buffer, size);
}

BOOL GetProfilesDirectoryA(char* buffer, DWORD* size)
{
    return answer("ARCHIVE_STANDIN_PROFILES_DIRECTORY", buffer, size);
}

BOOL GetUserNameA(char* buffer, DWORD* size)
{
    return answer("ARCHIVE_STANDIN_USER", buffer, size);
}
