// The MSI's check of the prune's values: a custom action in the DLL that
// the package carries in its Binary table and never installs. Windows
// Installer's conditions cannot check them: they have no test of length or
// of each character, and read a property as a number only within 32 bits
// (under Wine "4294967299" passes as 3). The package asks the prune's own
// option reader instead, so it refuses exactly what the program at logon
// would refuse. This sets KEEP_ARCHIVES_REFUSED or MAX_AGE_DAYS_REFUSED and
// writes why to the installer's log; the package's launch conditions, after
// it, word the refusal and stop the install before anything changes. The
// values are read wide and as the prune reads its command line: the ANSI
// property would hand over "3" for a fullwidth "３", which the prune at
// logon refuses.
#include <windows.h>

#include <msiquery.h>

#include <cstdio>
#include <cstring>

#include "common/front_end.h"
#include "msi/install_log.h"
#include "prune/prune_options.h"

namespace {

// Room for any value the prune accepts without leading zeros, and many of
// them; a longer value is refused, never cut.
constexpr DWORD value_capacity = 64;
static_assert(value_capacity >= argument_room, "a value's form fits where the value did");

enum ValueRead { value_absent, value_present, value_too_long, value_unreadable };

// The value as the prune would read it in its command line: its form, ASCII
// with every other character as its escapes (common/front_end.h).
ValueRead read_value(MSIHANDLE install, const char* name, char (&value)[value_capacity],
                     UINT& status)
{
    wchar_t wide_name[value_capacity];
    std::size_t at = 0;
    for (; name[at] != '\0' && at + 1 < value_capacity; at++)
        wide_name[at] = static_cast<wchar_t>(name[at]);
    wide_name[at] = L'\0';
    wchar_t wide[value_capacity];
    DWORD length = value_capacity;
    status = MsiGetPropertyW(install, wide_name, wide, &length);
    if (status == ERROR_MORE_DATA)
        return value_too_long;
    if (status != ERROR_SUCCESS)
        return value_unreadable;
    static ProgramArguments read;
    const wchar_t* const argv[] = {L"", wide};
    read_wide_arguments(2, argv, read);
    std::memcpy(value, read.argv[1], std::strlen(read.argv[1]) + 1);
    return value[0] == '\0' ? value_absent : value_present;
}

// Whether the prune would run with these values, each a form as above.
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

struct CheckedValue {
    const char* name;
    bool (*accepted)(const char*);
    const char* refused; // the property set to 1 when the prune would refuse the value
    const char* takes;   // what the prune takes, for the log
};

const CheckedValue keep_archives = {
    "KEEP_ARCHIVES", keep_accepted, "KEEP_ARCHIVES_REFUSED",
    "a whole number from 1 to 9999, digits only (the archives kept in each folder)"};
const CheckedValue max_age_days = {"MAX_AGE_DAYS", max_age_accepted, "MAX_AGE_DAYS_REFUSED",
                                   "a whole number from 1 to 36500, digits only (days)"};

// Reads one value and, when the prune would refuse it, sets its refused
// property to 1 and logs why. False when the value could not be read or the
// refusal not recorded.
bool check_value(MSIHANDLE install, const CheckedValue& checked)
{
    char value[value_capacity];
    UINT status = ERROR_SUCCESS;
    const ValueRead read = read_value(install, checked.name, value, status);
    char reason[install_log_capacity];
    int written = 0;
    switch (read) {
    case value_absent:
        return true;
    case value_present:
        if (checked.accepted(value))
            return true;
        written = std::snprintf(reason, sizeof reason,
                                "CheckPruneValues: %s=\"%s\" refused: the prune takes %s.",
                                checked.name, value, checked.takes);
        break;
    case value_too_long:
        written = std::snprintf(
            reason, sizeof reason,
            "CheckPruneValues: %s refused: longer than %lu characters; the prune takes %s.",
            checked.name, static_cast<unsigned long>(value_capacity - 1), checked.takes);
        break;
    case value_unreadable:
        written = std::snprintf(reason, sizeof reason,
                                "CheckPruneValues: %s could not be read (status %u).", checked.name,
                                status);
        write_install_log(install, INSTALLMESSAGE_INFO, written, reason);
        return false;
    }
    write_install_log(install, INSTALLMESSAGE_INFO, written, reason);
    return MsiSetPropertyA(install, checked.refused, "1") == ERROR_SUCCESS;
}

} // namespace

extern "C" __declspec(dllexport) UINT __stdcall CheckPruneValues(MSIHANDLE install)
{
    // Each value checked, and logged, whatever the one before it gave.
    const bool keep_checked = check_value(install, keep_archives);
    const bool max_age_checked = check_value(install, max_age_days);
    return keep_checked && max_age_checked ? ERROR_SUCCESS : ERROR_INSTALL_FAILURE;
}
