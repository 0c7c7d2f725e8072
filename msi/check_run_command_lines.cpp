// The MSI's check of the install folder against the Run key's limit: a
// Run value's command line is at most 260 characters (Microsoft's
// documentation of the Run and RunOnce keys), and Windows starts none that
// is longer, without a word. The longest the package writes is the
// windowless prune's, the tool's being shorter by its arguments:
//
//     "<INSTALLDIR>archive-user-db-prunew.exe" --keep 9999 --max-age 36500
//
// checked with the longest arguments the prune takes without leading
// zeros, so that any value given later in place still fits, or with those
// given when they are longer. It runs after CostFinalize, when INSTALLDIR
// is the folder installed to, and refuses the install itself: no launch
// condition comes after that point.
#include <windows.h>

#include <msiquery.h>

#include <cstdio>
#include <cwchar>

#include "msi/install_log.h"

namespace {

constexpr DWORD run_command_line_limit = 260;
const wchar_t windowless_prune[] = L"archive-user-db-prunew.exe";
const wchar_t longest_prune_arguments[] = L"--keep 9999 --max-age 36500";

// The length of a property's value, in UTF-16 units as the Run value holds
// it; `limit + 1` for any value longer than `limit`, or unreadable.
DWORD property_length(MSIHANDLE install, const wchar_t* name, DWORD limit)
{
    wchar_t value[run_command_line_limit + 1];
    DWORD length = run_command_line_limit + 1;
    if (limit > run_command_line_limit ||
        MsiGetPropertyW(install, name, value, &length) != ERROR_SUCCESS || length > limit)
        return limit + 1;
    return length;
}

} // namespace

extern "C" __declspec(dllexport) UINT __stdcall CheckRunCommandLines(MSIHANDLE install)
{
    const DWORD fixed =
        1 + static_cast<DWORD>(std::wcslen(windowless_prune)) + 2; // the quotes, a space
    const DWORD folder = property_length(install, L"INSTALLDIR", run_command_line_limit);
    DWORD arguments = property_length(install, L"PRUNE_ARGUMENTS", run_command_line_limit);
    const DWORD longest = static_cast<DWORD>(std::wcslen(longest_prune_arguments));
    if (arguments < longest)
        arguments = longest;
    const DWORD line = fixed + folder + arguments;
    if (line <= run_command_line_limit)
        return ERROR_SUCCESS;
    char reason[install_log_capacity];
    const int written = std::snprintf(
        reason, sizeof reason,
        "CheckRunCommandLines: INSTALLDIR refused: the longest logon entry it makes, "
        "\"<INSTALLDIR>archive-user-db-prunew.exe\" and the prune's arguments, would be %s%lu "
        "characters, and Windows runs no Run value over %lu. Choose a folder of at most %lu "
        "characters.",
        folder > run_command_line_limit ? "over " : "", static_cast<unsigned long>(line),
        static_cast<unsigned long>(run_command_line_limit),
        static_cast<unsigned long>(run_command_line_limit - fixed - arguments));
    write_install_log(install,
                      static_cast<INSTALLMESSAGE>(INSTALLMESSAGE_ERROR | MB_OK | MB_ICONERROR),
                      written, reason);
    return ERROR_INSTALL_FAILURE;
}
