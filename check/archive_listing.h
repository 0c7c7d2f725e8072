// The archives earlier runs left beside the database: how one tells, without
// a log, whether and when the tool ran.
#ifndef CHECK_ARCHIVE_LISTING_H
#define CHECK_ARCHIVE_LISTING_H

#include <cstdint>

#include "archive/archive_plan.h"

struct ArchiveListing {
    bool looked;   // false: the plan names no folder to list
    bool complete; // false: the listing failed, `error` says why
    std::uint32_t count;
    std::uint64_t bytes;   // their sizes together
    std::uint32_t unsized; // archives whose size could not be read, not in `bytes`
    char newest[23];       // the name that sorts last, empty for none
    LocalStamp newest_stamp;
    std::uint32_t error;
};

// Lists the database's folder once and counts the files named exactly as a
// run names an archive, "user_YYYYMMDD_HHMM.mdb" with a calendar moment;
// every other name is passed over. Keeps nothing of the listing but the
// newest name, the count and the sizes, which it asks of each archive: a
// listing of the host gives none.
void list_archives(const ArchivePlan& plan, ArchiveListing& listing);

#endif
