// The check's report for scripts: one JSON object on one line, the same
// decision and facts as the text report (docs/behaviour.md names each field).
#ifndef CHECK_CHECK_JSON_H
#define CHECK_CHECK_JSON_H

#include "archive/archive_plan.h"
#include "archive_listing.h"
#include "check_decision.h"
#include "profile_location.h"
#include "rename_probe.h"

// Writes the object for a plan, what its rename would meet and the archives
// beside the database to standard output, and answers what a run now would do.
CheckStatus report_plan_json(const ArchivePlan& plan, const RenameProspect& prospect,
                             const ArchiveListing& archives, const ProfileLocation& location);

#endif
