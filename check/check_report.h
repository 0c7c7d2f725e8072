// The check's report: one fact a line, "name: value", the verdict last.
#ifndef CHECK_CHECK_REPORT_H
#define CHECK_CHECK_REPORT_H

#include "archive/archive_plan.h"
#include "archive_listing.h"
#include "rename_probe.h"

// The check's exit statuses, for scripts and management tools.
enum CheckStatus {
    check_would_rename = 0,
    check_would_change_nothing = 1,
    check_would_stop = 2, // something needed for a safe rename is missing
    check_usage_error = 3,
    check_output_lost = 4, // the report, help or version could not all be written
};

// Writes the report of a plan, what its rename would meet and the archives
// beside the database to standard output, and answers what a run now would do.
CheckStatus report_plan(const ArchivePlan& plan, const RenameProspect& prospect,
                        const ArchiveListing& archives);

#endif
