// What a run of the tool would do now, decided from the plan and the looks
// at what its rename would meet, before any word of the report is written.
#ifndef CHECK_CHECK_DECISION_H
#define CHECK_CHECK_DECISION_H

#include <cstdint>

#include "archive/archive_plan.h"
#include "common/front_end.h"
#include "common/outcome_table.h"
#include "rename_probe.h"

// The check's exit statuses, for scripts and management tools.
enum CheckStatus {
    check_would_rename = 0,
    check_would_change_nothing = 1,
    check_would_stop = 2, // something needed for a safe rename is missing
    check_usage_error = 3,
    check_output_lost = output_lost_status, // the report, help or version could not all be written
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

// Why a run would do what it would: one of the outcome table's verdicts,
// outcome_rename to outcome_folder_unknown, and the status its row gives.
struct CheckDecision {
    CheckStatus status;
    ReportOutcome reason;
    CheckStep step;
    std::uint32_t error; // the platform's error behind the reason, 0 for none
};

// The check's exit status for an outcome's.
CheckStatus check_status_of(OutcomeStatus status);

// The answer for a plan and what its rename would meet; reads nothing else.
CheckDecision decide_check(const ArchivePlan& plan, const RenameProspect& prospect);

#endif
