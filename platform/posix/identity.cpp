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

// An empty field of the account is no answer.
static BOOL answer(const char* text, std::size_t length, char* buffer, DWORD* size)
{
    if (length == 0)
        return FALSE;
    return answer_within_size(text, length, buffer, size);
}

BOOL GetUserNameA(char* buffer, DWORD* size)
{
    struct passwd account;
    char storage[4096];
    if (!look_up_account(account, storage, sizeof storage) || account.pw_name == nullptr)
        return FALSE;
    return answer(account.pw_name, std::strlen(account.pw_name), buffer, size);
}

// The parent of the account's home folder: /home for /home/alice.
BOOL GetProfilesDirectoryA(char* buffer, DWORD* size)
{
    struct passwd account;
    char storage[4096];
    if (!look_up_account(account, storage, sizeof storage) || account.pw_dir == nullptr)
        return FALSE;

    const char* home = account.pw_dir;
    std::size_t length = std::strlen(home);
    if (length == 0 || home[0] != '/')
        return FALSE;
    while (length > 1 && home[length - 1] == '/')
        length--;
    while (length > 0 && home[length - 1] != '/')
        length--;
    while (length > 1 && home[length - 1] == '/')
        length--;
    return answer(home, length, buffer, size);
}
