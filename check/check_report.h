// The check's report: one fact a line, "name: value", the verdict last.
#ifndef CHECK_CHECK_REPORT_H
#define CHECK_CHECK_REPORT_H

#include "archive/archive_plan.h"
#include "archive_listing.h"
#include "check_decision.h"
#include "profile_location.h"
#include "rename_probe.h"

// Writes the report of a plan, what its rename would meet and the archives
// beside the database, and where the profile is, to standard output, and
// answers what a run now would do.
CheckStatus report_plan(const ArchivePlan& plan, const RenameProspect& prospect,
                        const ArchiveListing& archives, const ProfileLocation& location);

#endif
