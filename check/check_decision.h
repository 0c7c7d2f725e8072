// What a run of the tool would do now, decided from the plan and the looks
// at what its rename would meet, before any word of the report is written.
#ifndef CHECK_CHECK_DECISION_H
#define CHECK_CHECK_DECISION_H

#include <cstdint>

#include "archive/archive_plan.h"
#include "rename_probe.h"

// The check's exit statuses, for scripts and management tools.
enum CheckStatus {
    check_would_rename = 0,
    check_would_change_nothing = 1,
    check_would_stop = 2, // something needed for a safe rename is missing
    check_usage_error = 3,
    check_output_lost = 4, // the report, help or version could not all be written
};

// The steps of a run in its order: the one that decided the answer, and so
// which facts were reached. Planning's steps, then the looks of the check.
enum CheckStep {
    step_profiles_directory_query,
    step_profiles_directory_exactness,
    step_user_name_query,
    step_user_name_exactness,
    step_user_name_address,
    step_product_folder,
    step_selection,
    step_database_path,
    step_local_time,
    step_archive_path,
    step_database,
    step_archive_name,
    step_access,
    step_rename, // nothing stood in the way
};

// Why a run would do what it would: one reason for each way a run ends.
enum CheckReason {
    reason_rename,
    // Planning stopped: status 2.
    reason_profiles_directory_unavailable,
    reason_profiles_directory_inexact,
    reason_user_name_unavailable,
    reason_user_name_inexact,
    reason_user_name_unaddressable,
    reason_search_pattern_does_not_fit,
    reason_subfolder_name_too_long,
    reason_subfolder_name_unaddressable,
    reason_subfolder_name_ambiguous,
    reason_subfolder_name_misaddressed,
    reason_listing_failed,
    reason_look_up_failed,
    reason_database_path_does_not_fit,
    reason_local_time_not_a_date,
    reason_archive_path_does_not_fit,
    // The rename would be refused, or there is nothing to rename: status 1.
    reason_no_product_folder,
    reason_no_database_in_product_folder,
    reason_no_database_in_subfolder,
    reason_database_unreadable,
    reason_archive_name_taken,
    reason_archive_name_unreadable,
    reason_held_open,
    reason_access_denied,
    reason_file_protected,
    reason_mount_point,
    reason_folder_denied,
    reason_folder_protected,
    reason_write_protected,
    reason_file_unknown,
    reason_folder_unknown,
    reason_count
};

struct CheckDecision {
    CheckStatus status;
    CheckReason reason;
    CheckStep step;
    std::uint32_t error; // the platform's error behind the reason, 0 for none
};

// The answer for a plan and what its rename would meet; reads nothing else.
CheckDecision decide_check(const ArchivePlan& plan, const RenameProspect& prospect);

#endif
