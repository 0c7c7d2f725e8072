// Where a run's plan can stop, and why a data subfolder could not be
// chosen: the tool decides them, the check and the prune word them.
#ifndef COMMON_PLAN_STOPS_H
#define COMMON_PLAN_STOPS_H

enum SelectionOutcome {
    selection_chosen,             // the name that sorts last, or empty: none qualifies
    selection_name_too_long,      // the name that sorts last does not fit in a PathBuffer
    selection_name_unaddressable, // Windows would read it as another name or path
    selection_name_ambiguous,     // another entry Windows takes for the same name
    selection_name_misaddressed,  // the name, looked up, finds another entry or none
    selection_listing_failed,     // the folder is there but could not be read to its end
    selection_look_up_failed,     // the listing was read, but the name's look-up failed
};

// Where planning ended: ready, or the one reason a run stops with nothing
// changed, decided where its cause is seen.
enum PlanOutcome {
    plan_ready,
    plan_profiles_directory_unavailable, // the query failed, or its answer was empty or too long
    plan_profiles_directory_inexact,     // the answer stands for another folder
    plan_user_name_unavailable,
    plan_user_name_inexact,
    plan_user_name_unaddressable, // Windows would read it as another name or path
    plan_search_pattern_does_not_fit,
    plan_subfolder_unusable, // the selection's report says why
    plan_database_path_does_not_fit,
    plan_local_time_not_a_date, // the clock could not be read, or read as no moment
    plan_archive_path_does_not_fit,
};

#endif
