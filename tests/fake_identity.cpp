#include "fake_identity.h"

#include <cstring>

FakeIdentity fake_identity;

// The same contract as the real queries: the answer and its NUL must fit.
static BOOL answer(const std::string& text, bool fails, char* buffer, DWORD* size)
{
    if (fails)
        return FALSE;
    if (text.size() + 1 > *size) {
        *size = static_cast<DWORD>(text.size() + 1);
        return FALSE;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    *size = static_cast<DWORD>(text.size() + 1);
    return TRUE;
}

BOOL GetProfilesDirectoryA(char* buffer, DWORD* size)
{
    fake_identity.profiles_queries++;
    return answer(fake_identity.profiles_directory, fake_identity.profiles_query_fails, buffer,
                  size);
}

BOOL GetUserNameA(char* buffer, DWORD* size)
{
    fake_identity.user_queries++;
    return answer(fake_identity.user_name, fake_identity.user_query_fails, buffer, size);
}

void GetLocalTime(SYSTEMTIME* now)
{
    fake_identity.clock_reads++;
    *now = fake_identity.now;
}
