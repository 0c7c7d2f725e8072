#include "run_archive.h"

#include "../platform/platform.h"
#include "archive_plan.h"

std::int32_t run_archive()
{
    ArchivePlan plan;
    plan_archive(plan);

    // Refused when there is no database or the name is taken: either way
    // nothing changes and there is nothing to report.
    if (plan.outcome == plan_ready)
        MoveFileA(plan.database_path.text, plan.archive_path.text);
    return 0;
}
