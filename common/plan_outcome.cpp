#include "plan_outcome.h"

static ReportOutcome selection_outcome(SelectionOutcome selection)
{
    switch (selection) {
    case selection_chosen:
        break;
    case selection_name_too_long:
        return outcome_subfolder_name_too_long;
    case selection_name_unaddressable:
        return outcome_subfolder_name_unaddressable;
    case selection_name_ambiguous:
        return outcome_subfolder_name_ambiguous;
    case selection_name_misaddressed:
        return outcome_subfolder_name_misaddressed;
    case selection_look_up_failed:
        return outcome_look_up_failed;
    case selection_listing_failed:
        break;
    }
    // A selection that stopped the plan without saying why is read as the
    // listing's failure: a folder not read may be the one that sorts last.
    return outcome_listing_failed;
}

ReportOutcome outcome_of_plan(PlanOutcome plan, SelectionOutcome selection)
{
    switch (plan) {
    case plan_ready:
        break;
    case plan_profiles_directory_unavailable:
        return outcome_profiles_directory_unavailable;
    case plan_profiles_directory_inexact:
        return outcome_profiles_directory_inexact;
    case plan_user_name_unavailable:
        return outcome_user_name_unavailable;
    case plan_user_name_inexact:
        return outcome_user_name_inexact;
    case plan_user_name_unaddressable:
        return outcome_user_name_unaddressable;
    case plan_search_pattern_does_not_fit:
        return outcome_search_pattern_does_not_fit;
    case plan_subfolder_unusable:
        return selection_outcome(selection);
    case plan_database_path_does_not_fit:
        return outcome_database_path_does_not_fit;
    case plan_local_time_not_a_date:
        return outcome_local_time_not_a_date;
    case plan_archive_path_does_not_fit:
        return outcome_archive_path_does_not_fit;
    }
    return outcome_rename;
}
