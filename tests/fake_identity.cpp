#include "fake_identity.h"

#include "platform/posix/identity_answer.h"

FakeIdentity fake_identity;

// The same contract as the real queries; an empty answer is handed back, so
// that the run's own check for it is what the tests see.
static BOOL answer(const std::string& text, bool fails, char* buffer, DWORD* size)
{
    if (fails)
        return FALSE;
    return answer_within_size(text.c_str(), text.size(), buffer, size);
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
