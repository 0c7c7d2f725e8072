// Every way the check's verdict and the prune's lines can end, each once:
// the code a script reads, the words a person reads, and what it means for
// the exit status. The check's text, the check's JSON and the prune's lines
// all read this one table, so that no two of them can tell two stories.
#ifndef COMMON_OUTCOME_TABLE_H
#define COMMON_OUTCOME_TABLE_H

enum ReportOutcome {
    // The check's verdicts: what a run now would do. The first is the rename.
    outcome_rename,
    // Planning stopped (the prune, which plans up to the product folder,
    // stops on the first six too).
    outcome_profiles_directory_unavailable,
    outcome_profiles_directory_inexact,
    outcome_user_name_unavailable,
    outcome_user_name_inexact,
    outcome_user_name_unaddressable,
    outcome_search_pattern_does_not_fit,
    outcome_subfolder_name_too_long,
    outcome_subfolder_name_unaddressable,
    outcome_subfolder_name_ambiguous,
    outcome_subfolder_name_misaddressed,
    outcome_listing_failed,
    outcome_look_up_failed,
    outcome_database_path_does_not_fit,
    outcome_local_time_not_a_date,
    outcome_archive_path_does_not_fit,
    // The rename would be refused, or there is nothing to rename (the prune
    // meets the first too).
    outcome_no_product_folder,
    outcome_no_database_in_product_folder,
    outcome_no_database_in_subfolder,
    outcome_database_unreadable,
    outcome_archive_name_taken,
    outcome_archive_name_unreadable,
    outcome_held_open,
    outcome_access_denied,
    outcome_file_protected,
    outcome_mount_point,
    outcome_folder_denied,
    outcome_folder_protected,
    outcome_write_protected,
    outcome_file_unknown,
    outcome_folder_unknown,
    // The check's notes beside its verdict, which change no status: where
    // Windows keeps the profile or its application data, when a run looks
    // elsewhere.
    outcome_profile_elsewhere,
    outcome_app_data_elsewhere,
    // The prune's lines: what became of one archive or one folder.
    outcome_removed,
    outcome_would_remove,
    outcome_removal_failed,
    outcome_archive_misaddressed,
    outcome_folder_unaddressable,
    outcome_folder_reparse_point,
    outcome_folder_misaddressed,
    outcome_folder_path_too_long,
    outcome_folder_look_up_failed,
    outcome_folder_unlisted,
    outcome_folder_listing_stopped,
    outcome_product_folder_unlisted,
    outcome_age_not_applied,
    outcome_archive_unconfirmed,
    outcome_later_than_now,
    outcome_folder_no_ansi_form,
    outcome_other_prune_running,
    outcome_prune_turn_unavailable,
    outcome_count
};

// What an outcome means for a program's exit status; each program maps these
// to its own statuses.
enum OutcomeStatus {
    outcome_acts,            // the check: 0, a run would rename; the prune: an archive goes
    outcome_changes_nothing, // the check: 1; the prune: passed over, not a failure
    outcome_stops,           // the check: 2; the prune: 2, nothing removed
    outcome_fails,           // the prune: 5, a removal or a listing failed
};

// The words are a template in the programs' string tables
// (resources/words.rc, common/word_ids.h): "%1" to "%9" stand for the
// outcome's inserts (a name, an error number, a size), in the order each use
// below names, and every other character is itself. One row, one string of
// each table.
struct OutcomeRow {
    ReportOutcome outcome;
    const char* code; // the JSON's, lower case and underscores: stable across versions
    OutcomeStatus status;
    // The check's verdict after "verdict: a run now would stop before
    // renaming: " or "... change nothing: " (inserts: the error number, or
    // the subfolder's name); the rename's after "verdict: " (the file, or
    // "the folder user.mdb", then the archive name); the prune's whole line,
    // or, for an outcome the check shares, the words after the prune's own
    // lead. Each row's are its own, in the rows' order.
    unsigned words;
    // For a selection's outcome: the data subfolder line after the name that
    // sorts last (insert: the error number, or the twin's name). 0 for the
    // others.
    unsigned note;
};

const OutcomeRow& row_of(ReportOutcome outcome);

#endif
