#include "profile_location.h"

#include <cstdio>
#include <cstring>

#include "archive/windows_names.h"
#include "platform/platform.h"
#include "shown_path.h"

// `text` as a PathBuffer resolved as the system resolves a folder's path
// (each run of separators one, none at its end), for comparing; false when
// it does not fit. On the host a Windows path's leading pair would be a UNC
// pair where the stand-in reads "/\root" as "/root". The paths a run looks in
// are at most 107 bytes (the product folder's 125 less its 35 bytes below
// the profile, and "\Application Data"): a longer answer is another folder,
// short of more separators than it needs.
static bool resolved(const char* text, PathBuffer& path)
{
    const std::size_t length = std::strlen(text);
    if (length >= sizeof path.text)
        return false;
    std::memcpy(path.text, text, length + 1);
    path = shown_folder(path);
    return true;
}

// Whether Windows reads the two paths as one folder: the same characters,
// ASCII letter case and runs of separators aside.
static bool same_folder(const char* a, const char* b)
{
    PathBuffer first;
    PathBuffer second;
    return resolved(a, first) && resolved(b, second) &&
           windows_reads_as_same(first.text, second.text);
}

static bool joined(const char* folder, const char* name, SystemPath& path)
{
    const int length = std::snprintf(path.text, sizeof path.text, "%s\\%s", folder, name);
    return length >= 0 && static_cast<std::size_t>(length) < sizeof path.text;
}

static bool profile_of_token(SystemPath& profile)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    DWORD size = sizeof profile.text;
    const bool answered = GetUserProfileDirectoryA(token, profile.text, &size) != FALSE;
    CloseHandle(token);
    return answered && profile.text[0] != '\0';
}

// The AppData shell folder, expanded: its value is REG_EXPAND_SZ, by
// default "%USERPROFILE%\AppData\Roaming". "Shell Folders" beside it holds
// an expanded copy that Windows documents as kept only for old programs.
static bool app_data_folder(SystemPath& folder)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER,
                      "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders",
                      0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    SystemPath raw;
    DWORD type = 0;
    // One byte kept for a NUL the value may lack.
    DWORD size = sizeof raw.text - 1;
    const LSTATUS read =
        RegQueryValueExA(key, "AppData", nullptr, &type, reinterpret_cast<BYTE*>(raw.text), &size);
    RegCloseKey(key);
    if (read != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
        return false;
    raw.text[size] = '\0';
    if (type == REG_SZ) {
        folder = raw;
        return folder.text[0] != '\0';
    }
    const DWORD written = ExpandEnvironmentStringsA(raw.text, folder.text, sizeof folder.text);
    return written != 0 && written <= sizeof folder.text && folder.text[0] != '\0';
}

// Where a run looks, as the report shows paths.
static void shown_as_report(const SystemPath& looked, SystemPath& shown)
{
    PathBuffer path;
    if (!resolved(looked.text, path))
        return;
    path = shown_path(path);
    std::memcpy(shown.text, path.text, sizeof path.text);
}

void locate_profile(const ArchivePlan& plan, ProfileLocation& location)
{
    std::memset(&location, 0, sizeof location);
    location.outcome = outcome_rename;
    if (plan.product_folder.text[0] == '\0')
        return;
    SystemPath looked = {};
    if (!joined(plan.profiles_directory.text, plan.user_name.text, looked))
        return;
    SystemPath profile = {};
    if (profile_of_token(profile) && !same_folder(profile.text, looked.text)) {
        location.outcome = outcome_profile_elsewhere;
        location.windows_gives = profile;
        shown_as_report(looked, location.run_looks_in);
        return;
    }
    SystemPath app_data = {};
    SystemPath roaming = {};
    SystemPath legacy = {};
    if (!app_data_folder(app_data) || !joined(looked.text, "AppData\\Roaming", roaming) ||
        !joined(looked.text, "Application Data", legacy))
        return;
    if (same_folder(app_data.text, roaming.text) || same_folder(app_data.text, legacy.text))
        return;
    location.outcome = outcome_app_data_elsewhere;
    location.windows_gives = app_data;
    shown_as_report(legacy, location.run_looks_in);
}
