#include "profile_location.h"

#include <cstring>
#include <iterator>

#include "common/path_buffer.h"
#include "platform/platform.h"

static const WCHAR shell_folders_key[] =
    WIDE_TEXT("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders");

static bool separates(WCHAR unit)
{
    return unit == '\\' || unit == '/';
}

// Whether `text` names one folder whatever the process's current folders
// are: "C:\...", "\\server\share\..." or a device path; on the host, "/...".
// Another ("AppData\Roaming", "\Users", "C:Users") is read against them.
static const bool paths_are_posix = platform_separator == '/';

static bool is_fully_qualified(const WCHAR* text)
{
    if (paths_are_posix)
        return text[0] == '/';
    const WCHAR letter = static_cast<WCHAR>(text[0] | 0x20);
    return (separates(text[0]) && separates(text[1])) ||
           (letter >= 'a' && letter <= 'z' && text[1] == ':' && separates(text[2]));
}

static bool begins_device_path(const WCHAR* text, WCHAR kind)
{
    return text[0] == '\\' && text[1] == '\\' && text[2] == kind && text[3] == '\\';
}

// A path as the file system is handed it: "." and ".." components, "/" and
// runs of separators, and the dots and spaces at a name's end read away
// (GetFullPathNameW), as Windows reads them away before any file system
// sees the path, so that "%USERPROFILE%\AppData\Local\..\Roaming" and
// "...\Roaming." are the folder a run looks in; a "\\?\" path as written,
// as Windows sends it to the file system unparsed (GetFullPathNameW would
// resolve it all the same: Wine 8.0's read "Roaming." as "Roaming" there).
// Either prefix, "\\?\" or "\\.\", stands for nothing
// before a drive ("\\?\C:\" is "C:\"), and for "\\" before "UNC\". A
// path that is not fully qualified, whose folder would be the current
// one's, or that cannot be resolved, is compared as written.
static WideSystemPath as_file_system_sees(const WideSystemPath& path)
{
    WideSystemPath resolved = path;
    const DWORD room = static_cast<DWORD>(std::size(resolved.text));
    DWORD length = 0;
    while (length < room && path.text[length] != 0)
        length++;
    if (!is_fully_qualified(path.text))
        return path;
    if (!begins_device_path(path.text, '?')) {
        length = GetFullPathNameW(path.text, room, resolved.text, nullptr);
        if (length == 0 || length >= room)
            return path;
    }
    WCHAR* text = resolved.text;
    const bool device = begins_device_path(text, '?') || begins_device_path(text, '.');
    std::size_t from = 0;
    if (device && text[4] != 0 && text[5] == ':')
        from = 4;
    else if (device && CompareStringOrdinal(text + 4, 4, WIDE_TEXT("UNC\\"), 4, TRUE) == CSTR_EQUAL)
        from = 6;
    if (from == 6)
        text[6] = '\\';
    WideSystemPath seen = {};
    std::memcpy(seen.text, text + from, (length - from) * sizeof text[0]);
    return seen;
}

// Whether Windows reads the two paths as one folder: each as the file
// system is handed it, without a separator at its end but for a root's,
// then the same characters, letter case aside as Windows compares file
// names (its uppercase table, the whole of it: "Ä" is "ä", but "Ａ", the
// fullwidth letter, is no "A"). A short (8.3) name, a link or a junction
// the text cannot tell: such a path is another folder here.
static bool same_folder(const WideSystemPath& a, const WideSystemPath& b)
{
    const WideSystemPath first = shown_wide_folder(as_file_system_sees(a));
    const WideSystemPath second = shown_wide_folder(as_file_system_sees(b));
    return CompareStringOrdinal(first.text, -1, second.text, -1, TRUE) == CSTR_EQUAL;
}

// The plan's ANSI path in wide characters, as the code page reads it: the
// plan's identity is exact, every byte a character of the code page.
static bool widened(const char* ansi, WideSystemPath& wide)
{
    return MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, ansi, -1, wide.text,
                               static_cast<int>(std::size(wide.text))) > 0;
}

static bool joined(const char* folder, const char* name, SystemPath& path)
{
    return join_path(folder, '\\', name, path.text, sizeof path.text);
}

static bool joined(const WideSystemPath& folder, const WCHAR* name, WideSystemPath& path)
{
    return join_path(folder.text, '\\', name, path.text, std::size(path.text));
}

// GetUserProfileDirectoryW's room is in characters, its NUL among them; an
// answer that does not fit fails.
static bool profile_of_token(WideSystemPath& profile)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    DWORD size = static_cast<DWORD>(std::size(profile.text));
    const bool answered = GetUserProfileDirectoryW(token, profile.text, &size) != FALSE;
    CloseHandle(token);
    return answered && profile.text[0] != 0;
}

// The AppData shell folder, expanded: its value is REG_EXPAND_SZ, by
// default "%USERPROFILE%\AppData\Roaming". "Shell Folders" beside it holds
// an expanded copy that Windows documents as kept only for old programs.
// The value's size is in bytes, its NUL among them where it was stored with
// one, and it need not have been: MAX_PATH units are room for a path with
// its NUL, or without it, and one unit more for the NUL then put after it.
// An odd byte is no unit. The value is expanded in the environment Windows
// made for the token's user (ExpandEnvironmentStringsForUserW: the token
// with TOKEN_IMPERSONATE and, since Windows 7, TOKEN_DUPLICATE), as the
// shell folder is that user's, not in the process's, whose USERPROFILE its
// parent may have set anywhere ("set USERPROFILE=..." in cmd); the room is
// in characters, the NUL among them, and an expansion that does not fit
// fails.
static bool app_data_folder(WideSystemPath& folder)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, shell_folders_key, 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS)
        return false;
    WCHAR raw[MAX_PATH + 1] = {};
    DWORD type = 0;
    DWORD size = MAX_PATH * sizeof raw[0];
    const LSTATUS read = RegQueryValueExW(key, WIDE_TEXT("AppData"), nullptr, &type,
                                          reinterpret_cast<BYTE*>(raw), &size);
    RegCloseKey(key);
    if (read != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
        return false;
    raw[size / sizeof raw[0]] = 0;
    const DWORD room = static_cast<DWORD>(std::size(folder.text));
    if (type == REG_EXPAND_SZ) {
        HANDLE token = nullptr;
        if (!OpenProcessToken(GetCurrentProcess(),
                              TOKEN_QUERY | TOKEN_IMPERSONATE | TOKEN_DUPLICATE, &token))
            return false;
        const bool expanded =
            ExpandEnvironmentStringsForUserW(token, raw, folder.text, room) != FALSE;
        CloseHandle(token);
        return expanded && folder.text[0] != 0;
    }
    std::size_t length = 0;
    while (raw[length] != 0)
        length++;
    if (length == 0 || length >= room)
        return false;
    std::memcpy(folder.text, raw, (length + 1) * sizeof raw[0]);
    return true;
}

// Where a run looks, as the report shows paths.
static void shown_as_report(const char* looked, SystemPath& shown)
{
    PathBuffer path;
    if (!copy_into_path_buffer(path, looked))
        return;
    path = shown_folder(path);
    std::memcpy(shown.text, path.text, sizeof path.text);
}

void locate_profile(const ArchivePlan& plan, ProfileLocation& location)
{
    std::memset(&location, 0, sizeof location);
    location.outcome = outcome_rename;
    if (plan.product_folder.text[0] == '\0')
        return;
    SystemPath looked = {};
    SystemPath legacy = {};
    if (!joined(plan.profiles_directory.text, plan.user_name.text, looked) ||
        !joined(looked.text, "Application Data", legacy))
        return;
    WideSystemPath wide_looked = {};
    WideSystemPath profile = {};
    if (!widened(looked.text, wide_looked))
        return;
    if (profile_of_token(profile) && !same_folder(profile, wide_looked)) {
        location.outcome = outcome_profile_elsewhere;
        location.windows_gives = profile;
        shown_as_report(looked.text, location.run_looks_in);
        return;
    }
    WideSystemPath app_data = {};
    WideSystemPath roaming = {};
    WideSystemPath wide_legacy = {};
    if (!app_data_folder(app_data) ||
        !joined(wide_looked, WIDE_TEXT("AppData\\Roaming"), roaming) ||
        !widened(legacy.text, wide_legacy))
        return;
    if (same_folder(app_data, roaming) || same_folder(app_data, wide_legacy))
        return;
    location.outcome = outcome_app_data_elsewhere;
    location.windows_gives = app_data;
    shown_as_report(legacy.text, location.run_looks_in);
}
