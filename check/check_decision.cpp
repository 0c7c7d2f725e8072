#include "check_decision.h"

#include "common/plan_outcome.h"

CheckStatus check_status_of(OutcomeStatus status)
{
    switch (status) {
    case outcome_acts:
        return check_would_rename;
    case outcome_stops:
        return check_would_stop;
    case outcome_changes_nothing:
    case outcome_fails:
        break;
    }
    return check_would_change_nothing;
}

// The status is the outcome's, from its row.
static CheckDecision decided(ReportOutcome reason, CheckStep step, std::uint32_t error = 0)
{
    return {check_status_of(row_of(reason).status), reason, step, error};
}

// The step of the run that a stopped plan came to; the rename for a ready one.
static CheckStep step_of(PlanOutcome outcome)
{
    switch (outcome) {
    case plan_ready:
        break;
    case plan_profiles_directory_unavailable:
        return step_profiles_directory_query;
    case plan_profiles_directory_inexact:
        return step_profiles_directory_exactness;
    case plan_user_name_unavailable:
        return step_user_name_query;
    case plan_user_name_inexact:
        return step_user_name_exactness;
    case plan_user_name_unaddressable:
        return step_user_name_address;
    case plan_search_pattern_does_not_fit:
        return step_product_folder;
    case plan_subfolder_unusable:
        return step_selection;
    case plan_database_path_does_not_fit:
        return step_database_path;
    case plan_local_time_not_a_date:
        return step_local_time;
    case plan_archive_path_does_not_fit:
        return step_archive_path;
    }
    return step_rename;
}

// The listing's error comes with the selection's outcomes that failed.
static CheckDecision plan_decision(const ArchivePlan& plan)
{
    const ReportOutcome reason = outcome_of_plan(plan.outcome, plan.selection.outcome);
    const bool listing_failed =
        reason == outcome_look_up_failed || reason == outcome_listing_failed;
    return decided(reason, step_of(plan.outcome),
                   listing_failed ? plan.selection.listing_error : 0);
}

static CheckDecision absent_decision(const ArchivePlan& plan)
{
    if (!plan.selection.folder_listed)
        return decided(outcome_no_product_folder, step_database);
    if (plan.subfolder_name.text[0] == '\0')
        return decided(outcome_no_database_in_product_folder, step_database);
    return decided(outcome_no_database_in_subfolder, step_database);
}

static CheckDecision access_decision(const RenameProspect& prospect)
{
    switch (prospect.access) {
    case rename_access_not_tried:
    case rename_access_granted:
        break;
    case rename_access_held_open:
        return decided(outcome_held_open, step_access);
    case rename_access_denied:
        return decided(outcome_access_denied, step_access);
    case rename_access_file_protected:
        return decided(outcome_file_protected, step_access);
    case rename_access_mount_point:
        return decided(outcome_mount_point, step_access);
    case rename_access_folder_denied:
        return decided(outcome_folder_denied, step_access);
    case rename_access_folder_protected:
        return decided(outcome_folder_protected, step_access);
    case rename_access_write_protected:
        return decided(outcome_write_protected, step_access);
    case rename_access_file_unknown:
        return decided(outcome_file_unknown, step_access, prospect.error);
    case rename_access_folder_unknown:
        return decided(outcome_folder_unknown, step_access, prospect.error);
    }
    return decided(outcome_rename, step_rename);
}

// The looks in the order the rename would meet them: the database, the
// archive name, then the access.
CheckDecision decide_check(const ArchivePlan& plan, const RenameProspect& prospect)
{
    if (plan.outcome != plan_ready)
        return plan_decision(plan);
    switch (prospect.database) {
    case database_absent:
        return absent_decision(plan);
    case database_unreadable:
        return decided(outcome_database_unreadable, step_database, prospect.error);
    case database_file:
    case database_folder:
        break;
    }
    switch (prospect.archive_name) {
    case archive_name_free:
        break;
    case archive_name_taken:
        return decided(outcome_archive_name_taken, step_archive_name);
    case archive_name_unreadable:
        return decided(outcome_archive_name_unreadable, step_archive_name, prospect.error);
    }
    return access_decision(prospect);
}
