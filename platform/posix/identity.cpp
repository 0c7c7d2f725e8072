// The account comes from the password database, never from the environment.
#include <pwd.h>
#include <unistd.h>

#include <cstring>

#include "identity_answer.h"
#include "posix_platform.h"

static bool look_up_account(struct passwd& account, char* storage, std::size_t storage_size)
{
    struct passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &account, storage, storage_size, &found) != 0)
        return false;
    return found != nullptr;
}

BOOL GetUserNameA(char* buffer, DWORD* size)
{
    struct passwd account;
    char storage[4096];
    if (!look_up_account(account, storage, sizeof storage) || account.pw_name == nullptr)
        return FALSE;
    std::size_t length = std::strlen(account.pw_name);
    if (length == 0)
        return FALSE;
    return answer_identity_query(account.pw_name, length, buffer, size);
}

BOOL GetProfilesDirectoryA(char* buffer, DWORD* size)
{
    struct passwd account;
    char storage[4096];
    if (!look_up_account(account, storage, sizeof storage) || account.pw_dir == nullptr)
        return FALSE;
    return profiles_directory_of_home(account.pw_dir, buffer, size);
}

// The account's own profile folder is its home folder, as the password
// database gives it; the token is the process's, whose account that is.
BOOL GetUserProfileDirectoryA(HANDLE, char* buffer, DWORD* size)
{
    struct passwd account;
    char storage[4096];
    if (!look_up_account(account, storage, sizeof storage) || account.pw_dir == nullptr ||
        account.pw_dir[0] == '\0')
        return FALSE;
    return answer_identity_query(account.pw_dir, std::strlen(account.pw_dir), buffer, size);
}
