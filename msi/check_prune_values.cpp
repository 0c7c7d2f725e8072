// The MSI's check of the prune's values: a custom action in a DLL that the
// package carries in its Binary table and never installs. Windows
// Installer's conditions cannot check them: they have no test of length or
// of each character, and read a property as a number only within 32 bits
// (under Wine "4294967299" passes as 3). The package asks the prune's own
// option reader instead, so it refuses exactly what the program at logon
// would refuse. This only sets KEEP_ARCHIVES_REFUSED or
// MAX_AGE_DAYS_REFUSED; the package's launch conditions, after it, word the
// refusal and stop the install before anything changes.
#include <windows.h>

#include <msiquery.h>

#include "prune/prune_options.h"

namespace {

// Room for any value the prune accepts without leading zeros, and many of
// them; a longer value is refused, never cut.
constexpr DWORD value_capacity = 64;

enum ValueRead { value_absent, value_present, value_too_long, value_unreadable };

ValueRead read_value(MSIHANDLE install, const char* name, char (&value)[value_capacity])
{
    DWORD length = value_capacity;
    const UINT status = MsiGetPropertyA(install, name, value, &length);
    if (status == ERROR_MORE_DATA)
        return value_too_long;
    if (status != ERROR_SUCCESS)
        return value_unreadable;
    return value[0] == '\0' ? value_absent : value_present;
}

// Whether the prune would run with these values.
bool keep_accepted(const char* value)
{
    const char* const argv[] = {"archive-user-db-prune", "--keep", value};
    return read_prune_options(3, argv).request == prune_request_run;
}

bool max_age_accepted(const char* value)
{
    const char* const argv[] = {"archive-user-db-prune", "--keep", "1", "--max-age", value};
    return read_prune_options(5, argv).request == prune_request_run;
}

// Reads one value and, when the prune would refuse it, sets `refused` to 1.
// False when the value could not be read or the refusal not recorded.
bool check_value(MSIHANDLE install, const char* name, bool (*accepted)(const char*),
                 const char* refused)
{
    char value[value_capacity];
    const ValueRead read = read_value(install, name, value);
    if (read == value_unreadable)
        return false;
    if (read == value_absent || (read == value_present && accepted(value)))
        return true;
    return MsiSetPropertyA(install, refused, "1") == ERROR_SUCCESS;
}

} // namespace

extern "C" __declspec(dllexport) UINT __stdcall CheckPruneValues(MSIHANDLE install)
{
    if (!check_value(install, "KEEP_ARCHIVES", keep_accepted, "KEEP_ARCHIVES_REFUSED") ||
        !check_value(install, "MAX_AGE_DAYS", max_age_accepted, "MAX_AGE_DAYS_REFUSED"))
        return ERROR_INSTALL_FAILURE;
    return ERROR_SUCCESS;
}
