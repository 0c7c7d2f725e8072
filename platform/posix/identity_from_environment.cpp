// Identity for the demonstration and the benchmark only: the profiles
// directory and user name come from ARCHIVE_STANDIN_PROFILES_DIRECTORY and
// ARCHIVE_STANDIN_USER, so that whole runs work in a temporary folder rather
// than in a real profile. The shipped programs never read the environment:
// they link identity.cpp, which asks the password database.
#include <cstdio>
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

// The profile folder is where the tool looks, unless
// ARCHIVE_STANDIN_USER_PROFILE says it is elsewhere.
BOOL GetUserProfileDirectoryA(HANDLE, char* buffer, DWORD* size)
{
    const char* elsewhere = std::getenv("ARCHIVE_STANDIN_USER_PROFILE");
    if (elsewhere != nullptr && *elsewhere != '\0')
        return answer_identity_query(elsewhere, std::strlen(elsewhere), buffer, size);
    const char* profiles = std::getenv("ARCHIVE_STANDIN_PROFILES_DIRECTORY");
    const char* user = std::getenv("ARCHIVE_STANDIN_USER");
    char profile[512];
    if (profiles == nullptr || user == nullptr || *profiles == '\0' || *user == '\0')
        return FALSE;
    const int length = std::snprintf(profile, sizeof profile, "%s/%s", profiles, user);
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof profile)
        return FALSE;
    return answer_identity_query(profile, static_cast<std::size_t>(length), buffer, size);
}
