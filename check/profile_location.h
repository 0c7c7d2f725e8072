// Where Windows keeps the user's profile and roaming application data,
// against where a run looks: the tool looks only in
// "<profiles>\<logon name>\Application Data", which is not the profile when
// Windows named it otherwise ("alice.CONTOSO", "alice.000": the plain name
// was taken), nor its application data when that is redirected.
#ifndef CHECK_PROFILE_LOCATION_H
#define CHECK_PROFILE_LOCATION_H

#include "archive/archive_plan.h"
#include "common/outcome_table.h"
#include "shown_path.h"

// A path as Windows answers it; MAX_PATH bytes with its NUL.
struct SystemPath {
    char text[260];
};

struct ProfileLocation {
    // outcome_profile_elsewhere, outcome_app_data_elsewhere, or
    // outcome_rename where both are where a run looks (or cannot be had:
    // nothing is claimed then).
    ReportOutcome outcome;
    WideSystemPath windows_gives; // the profile or application data folder, as Windows answers it
    SystemPath run_looks_in;      // "<profiles>\<user>" or its "Application Data", as shown
};

// Asks, for a plan that came as far as the product folder: the profile
// folder of the process's token (GetUserProfileDirectoryW), then the
// user's AppData shell folder (HKCU's "User Shell Folders", expanded), which
// is where a run looks when it is that profile's "AppData\Roaming" (of which
// "Application Data" is the older name) or its "Application Data". Both are
// read by the wide calls: an ANSI answer would stand a look-alike in for a
// character the code page lacks ("Ａ", fullwidth, as "A"; "¥" as "\" in code
// page 932) and so hide a folder elsewhere. Read only; changes no answer of
// the check.
void locate_profile(const ArchivePlan& plan, ProfileLocation& location);

#endif
