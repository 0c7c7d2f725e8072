#include "archive_plan.h"

#include <cstring>

#include "../platform/platform.h"
#include "archive_paths.h"
#include "common/archive_name.h"
#include "identity_query.h"
#include "windows_names.h"

void read_local_stamp(LocalStamp& stamp)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    stamp.year = now.wYear;
    stamp.month = now.wMonth;
    stamp.day = now.wDay;
    stamp.hour = now.wHour;
    stamp.minute = now.wMinute;
}

// Where an identity answer stops the plan: nowhere for an exact one.
static PlanOutcome identity_stop(IdentityOutcome answer, PlanOutcome unavailable,
                                 PlanOutcome inexact)
{
    switch (answer) {
    case identity_exact:
        return plan_ready;
    case identity_unavailable:
        break;
    case identity_inexact:
        return inexact;
    }
    return unavailable;
}

static PlanOutcome plan_identity(ArchivePlan& plan)
{
    PlanOutcome stop =
        identity_stop(query_profiles_directory(plan.profiles_directory),
                      plan_profiles_directory_unavailable, plan_profiles_directory_inexact);
    if (stop == plan_ready)
        stop = identity_stop(query_user_name(plan.user_name), plan_user_name_unavailable,
                             plan_user_name_inexact);
    // A name ending in a dot, or holding a separator, is another account's
    // folder to Windows: "alice." is "alice", ".." the profiles' parent.
    if (stop == plan_ready && !is_addressable_name(plan.user_name.text))
        stop = plan_user_name_unaddressable;
    return stop;
}

// The product folder is usable only if it can be listed: its search pattern
// bounds it.
static PlanOutcome plan_folder(ArchivePlan& plan)
{
    if (!compose_product_folder(plan.profiles_directory, plan.user_name, plan.product_folder) ||
        !compose_search_pattern(plan.product_folder, plan.search_pattern)) {
        clear_path_buffer(plan.product_folder);
        return plan_search_pattern_does_not_fit;
    }
    return plan_ready;
}

void plan_product_folder(ArchivePlan& plan)
{
    std::memset(&plan, 0, sizeof plan);
    plan.outcome = plan_identity(plan);
    if (plan.outcome == plan_ready)
        plan.outcome = plan_folder(plan);
}

// The data folder is the database path less its last component, so it fits
// whenever the database path does.
static PlanOutcome plan_database(ArchivePlan& plan)
{
    if (!select_data_subfolder(plan.search_pattern, plan.subfolder_name, &plan.selection))
        return plan_subfolder_unusable;
    if (!compose_database_path(plan.product_folder, plan.subfolder_name, plan.database_path) ||
        !compose_data_folder(plan.product_folder, plan.subfolder_name, plan.data_folder)) {
        clear_path_buffer(plan.database_path);
        return plan_database_path_does_not_fit;
    }

    // Read now, so the name records when the rename was prepared.
    read_local_stamp(plan.stamp);
    if (!is_calendar_stamp(plan.stamp))
        return plan_local_time_not_a_date;
    if (!compose_archive_path(plan.database_path, plan.stamp, plan.archive_path))
        return plan_archive_path_does_not_fit;
    return plan_ready;
}

void plan_archive(ArchivePlan& plan)
{
    plan_product_folder(plan);
    if (plan.outcome == plan_ready)
        plan.outcome = plan_database(plan);
}
