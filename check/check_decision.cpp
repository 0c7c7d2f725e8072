#include "check_decision.h"

static CheckDecision stopped(CheckReason reason, CheckStep step, std::uint32_t error = 0)
{
    return {check_would_stop, reason, step, error};
}

static CheckDecision unchanged(CheckReason reason, CheckStep step, std::uint32_t error = 0)
{
    return {check_would_change_nothing, reason, step, error};
}

static CheckDecision selection_decision(const SelectionReport& selection)
{
    switch (selection.outcome) {
    case selection_chosen:
        break;
    case selection_name_too_long:
        return stopped(reason_subfolder_name_too_long, step_selection);
    case selection_name_unaddressable:
        return stopped(reason_subfolder_name_unaddressable, step_selection);
    case selection_name_ambiguous:
        return stopped(reason_subfolder_name_ambiguous, step_selection);
    case selection_name_misaddressed:
        return stopped(reason_subfolder_name_misaddressed, step_selection);
    case selection_look_up_failed:
        return stopped(reason_look_up_failed, step_selection, selection.listing_error);
    case selection_listing_failed:
        break;
    }
    // A selection that stopped the plan without saying why is read as the
    // listing's failure: a folder not read may be the one that sorts last.
    return stopped(reason_listing_failed, step_selection, selection.listing_error);
}

static CheckDecision plan_decision(const ArchivePlan& plan)
{
    switch (plan.outcome) {
    case plan_ready:
        break;
    case plan_profiles_directory_unavailable:
        return stopped(reason_profiles_directory_unavailable, step_profiles_directory_query);
    case plan_profiles_directory_inexact:
        return stopped(reason_profiles_directory_inexact, step_profiles_directory_exactness);
    case plan_user_name_unavailable:
        return stopped(reason_user_name_unavailable, step_user_name_query);
    case plan_user_name_inexact:
        return stopped(reason_user_name_inexact, step_user_name_exactness);
    case plan_user_name_unaddressable:
        return stopped(reason_user_name_unaddressable, step_user_name_address);
    case plan_search_pattern_does_not_fit:
        return stopped(reason_search_pattern_does_not_fit, step_product_folder);
    case plan_subfolder_unusable:
        return selection_decision(plan.selection);
    case plan_database_path_does_not_fit:
        return stopped(reason_database_path_does_not_fit, step_database_path);
    case plan_local_time_not_a_date:
        return stopped(reason_local_time_not_a_date, step_local_time);
    case plan_archive_path_does_not_fit:
        return stopped(reason_archive_path_does_not_fit, step_archive_path);
    }
    return {check_would_rename, reason_rename, step_rename, 0};
}

static CheckDecision absent_decision(const ArchivePlan& plan)
{
    if (!plan.selection.folder_listed)
        return unchanged(reason_no_product_folder, step_database);
    if (plan.subfolder_name.text[0] == '\0')
        return unchanged(reason_no_database_in_product_folder, step_database);
    return unchanged(reason_no_database_in_subfolder, step_database);
}

static CheckDecision access_decision(const RenameProspect& prospect)
{
    switch (prospect.access) {
    case rename_access_not_tried:
    case rename_access_granted:
        break;
    case rename_access_held_open:
        return unchanged(reason_held_open, step_access);
    case rename_access_denied:
        return unchanged(reason_access_denied, step_access);
    case rename_access_file_protected:
        return unchanged(reason_file_protected, step_access);
    case rename_access_mount_point:
        return unchanged(reason_mount_point, step_access);
    case rename_access_folder_denied:
        return unchanged(reason_folder_denied, step_access);
    case rename_access_folder_protected:
        return unchanged(reason_folder_protected, step_access);
    case rename_access_write_protected:
        return unchanged(reason_write_protected, step_access);
    case rename_access_file_unknown:
        return unchanged(reason_file_unknown, step_access, prospect.error);
    case rename_access_folder_unknown:
        return unchanged(reason_folder_unknown, step_access, prospect.error);
    }
    return {check_would_rename, reason_rename, step_rename, 0};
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
        return unchanged(reason_database_unreadable, step_database, prospect.error);
    case database_file:
    case database_folder:
        break;
    }
    switch (prospect.archive_name) {
    case archive_name_free:
        break;
    case archive_name_taken:
        return unchanged(reason_archive_name_taken, step_archive_name);
    case archive_name_unreadable:
        return unchanged(reason_archive_name_unreadable, step_archive_name, prospect.error);
    }
    return access_decision(prospect);
}
