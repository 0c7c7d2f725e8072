#include "fake_identity.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include <unistd.h>

#include "platform/posix/identity_answer.h"

FakeIdentity fake_identity;

void reset_fake_identity(const std::string& profiles_directory)
{
    fake_identity = FakeIdentity();
    fake_identity.profiles_directory = profiles_directory;
    fake_identity.user_name = "alice";
    setenv("TZ", "UTC", 1);
    tzset();
    // A session of this test process's own, which the programs it starts
    // share: a prune's turn is then never another test's.
    setenv("ARCHIVE_STANDIN_SESSION", std::to_string(getpid()).c_str(), 1);
}

std::string fake_stamp()
{
    const SYSTEMTIME& now = fake_identity.now;
    char text[32];
    std::snprintf(text, sizeof text, "%04u%02u%02u_%02u%02u", unsigned{now.wYear},
                  unsigned{now.wMonth}, unsigned{now.wDay}, unsigned{now.wHour},
                  unsigned{now.wMinute});
    return text;
}

// The same contract as the real queries; an empty answer is handed back, so
// that the run's own check for it is what the tests see.
static BOOL answer(const std::string& text, bool fails, char* buffer, DWORD* size)
{
    if (fails)
        return FALSE;
    return answer_identity_query(text.c_str(), text.size(), buffer, size);
}

static BOOL answer_wide(const std::u16string& wide, const std::string& narrow, bool fails,
                        WCHAR* buffer, DWORD* size)
{
    std::u16string text = wide;
    if (text.empty()) {
        for (char byte : narrow)
            text += static_cast<WCHAR>(static_cast<unsigned char>(byte));
    }
    if (fails || text.size() + 1 > *size)
        return FALSE;
    std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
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

BOOL GetProfilesDirectoryW(WCHAR* buffer, DWORD* size)
{
    return answer_wide(fake_identity.wide_profiles_directory, fake_identity.profiles_directory,
                       fake_identity.profiles_query_fails, buffer, size);
}

BOOL GetUserNameW(WCHAR* buffer, DWORD* size)
{
    return answer_wide(fake_identity.wide_user_name, fake_identity.user_name,
                       fake_identity.user_query_fails, buffer, size);
}

BOOL GetUserProfileDirectoryA(HANDLE, char* buffer, DWORD* size)
{
    const FakeIdentity& id = fake_identity;
    const std::string profile = !id.user_profile_directory.empty()
                                    ? id.user_profile_directory
                                    : id.profiles_directory + "/" + id.user_name;
    return answer(profile, id.user_profile_query_fails, buffer, size);
}

BOOL GetUserProfileDirectoryW(HANDLE, WCHAR* buffer, DWORD* size)
{
    const FakeIdentity& id = fake_identity;
    const std::string profile = !id.user_profile_directory.empty()
                                    ? id.user_profile_directory
                                    : id.profiles_directory + "/" + id.user_name;
    return answer_wide(id.wide_user_profile_directory, profile, id.user_profile_query_fails, buffer,
                       size);
}

static const std::u16string shell_folders =
    u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
static const HKEY shell_folders_key = reinterpret_cast<HKEY>(static_cast<std::intptr_t>(0x5f));

LSTATUS RegOpenKeyExW(HKEY key, const WCHAR* subkey, DWORD, DWORD access, HKEY* opened)
{
    *opened = nullptr;
    if (key != HKEY_CURRENT_USER || subkey != shell_folders || !fake_identity.app_data_key)
        return static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND);
    if ((access & KEY_QUERY_VALUE) == 0)
        return static_cast<LSTATUS>(ERROR_ACCESS_DENIED);
    *opened = shell_folders_key;
    return ERROR_SUCCESS;
}

// As Windows answers: the size in bytes, the NUL among them where the value
// was stored with one; ERROR_MORE_DATA and the size needed where it does not
// fit.
LSTATUS RegQueryValueExW(HKEY key, const WCHAR* name, DWORD*, DWORD* type, BYTE* data, DWORD* size)
{
    const FakeIdentity& id = fake_identity;
    if (key != shell_folders_key)
        return static_cast<LSTATUS>(ERROR_INVALID_HANDLE);
    if (name != std::u16string(u"AppData") || !id.app_data_value)
        return static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND);
    const std::size_t units = id.app_data.size() + (id.app_data_terminated ? 1 : 0);
    const DWORD needed = static_cast<DWORD>(units * sizeof(WCHAR));
    if (type != nullptr)
        *type = id.app_data_type;
    if (data == nullptr) {
        *size = needed;
        return ERROR_SUCCESS;
    }
    if (*size < needed) {
        *size = needed;
        return static_cast<LSTATUS>(ERROR_MORE_DATA);
    }
    std::memcpy(data, id.app_data.c_str(), needed);
    *size = needed;
    return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY)
{
    return ERROR_SUCCESS;
}

DWORD GetACP()
{
    return fake_identity.ansi_code_page;
}

UINT GetConsoleOutputCP()
{
    return fake_identity.console_output_code_page;
}

void GetLocalTime(SYSTEMTIME* now)
{
    fake_identity.clock_reads++;
    *now = fake_identity.now;
    if (!fake_identity.clock_in_utc)
        return;
    const std::time_t seconds = static_cast<std::time_t>(fake_identity.utc_seconds);
    struct tm local;
    localtime_r(&seconds, &local);
    *now = {static_cast<WORD>(local.tm_year + 1900), static_cast<WORD>(local.tm_mon + 1),
            static_cast<WORD>(local.tm_wday),        static_cast<WORD>(local.tm_mday),
            static_cast<WORD>(local.tm_hour),        static_cast<WORD>(local.tm_min),
            static_cast<WORD>(local.tm_sec),         0};
}

void GetSystemTimeAsFileTime(FILETIME* now)
{
    std::time_t seconds = static_cast<std::time_t>(fake_identity.utc_seconds);
    if (!fake_identity.clock_in_utc) {
        const SYSTEMTIME& local = fake_identity.now;
        struct tm fields = {};
        fields.tm_year = local.wYear - 1900;
        fields.tm_mon = local.wMonth - 1;
        fields.tm_mday = local.wDay;
        fields.tm_hour = local.wHour;
        fields.tm_min = local.wMinute;
        fields.tm_sec = local.wSecond;
        fields.tm_isdst = -1;
        seconds = mktime(&fields);
    }
    const std::uint64_t intervals =
        116444736000000000ULL + static_cast<std::uint64_t>(seconds) * 10000000ULL;
    now->dwLowDateTime = static_cast<DWORD>(intervals);
    now->dwHighDateTime = static_cast<DWORD>(intervals >> 32);
}
