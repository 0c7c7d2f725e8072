// The two identity answers a run builds its paths from.
#ifndef ARCHIVE_IDENTITY_QUERY_H
#define ARCHIVE_IDENTITY_QUERY_H

#include "common/path_buffer.h"

enum IdentityOutcome {
    identity_exact,       // the answer, exactly as Windows names it
    identity_unavailable, // the query failed, or its answer was empty or did not fit
    identity_inexact,     // the ANSI answer stands for another name (a best-fit look-alike)
};

// Each fills `answer` through the ANSI query, with room for 127 characters and
// the NUL, and confirms it against the wide query converted to the ANSI code
// page without look-alikes. identity_unavailable leaves it cleared;
// identity_inexact leaves the ANSI answer, which no path may use.
IdentityOutcome query_profiles_directory(PathBuffer& answer);
IdentityOutcome query_user_name(PathBuffer& answer);

#endif
