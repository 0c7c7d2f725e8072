// The tool's whole run: find the current user's database and move it aside.
#ifndef ARCHIVE_RUN_ARCHIVE_H
#define ARCHIVE_RUN_ARCHIVE_H

#include <cstdint>

// Renames user.mdb in the data subfolder that sorts last to a name that
// carries the local date and time to the minute. Reports nothing; any step
// that cannot be done safely ends the run with nothing changed. Always 0.
std::int32_t run_archive();

#endif
