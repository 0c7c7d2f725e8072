#include "outcome_table.h"

#include <cstddef>

#include "word_ids.h"

// In ReportOutcome's order, which a check at build time holds it to.
static constexpr OutcomeRow outcome_rows[] = {
    // The check's verdicts. Inserts of the words: the error number, then the
    // data subfolder's name; of a note: the error number, then the name of
    // the entry Windows takes for the chosen one.
    {outcome_rename, "would_rename", outcome_acts, WORDS_OUTCOME_RENAME, 0},
    {outcome_profiles_directory_unavailable, "profiles_directory_unavailable", outcome_stops,
     WORDS_OUTCOME_PROFILES_DIRECTORY_UNAVAILABLE, 0},
    {outcome_profiles_directory_inexact, "profiles_directory_inexact", outcome_stops,
     WORDS_OUTCOME_PROFILES_DIRECTORY_INEXACT, 0},
    {outcome_user_name_unavailable, "user_name_unavailable", outcome_stops,
     WORDS_OUTCOME_USER_NAME_UNAVAILABLE, 0},
    {outcome_user_name_inexact, "user_name_inexact", outcome_stops, WORDS_OUTCOME_USER_NAME_INEXACT,
     0},
    {outcome_user_name_unaddressable, "user_name_unaddressable", outcome_stops,
     WORDS_OUTCOME_USER_NAME_UNADDRESSABLE, 0},
    {outcome_search_pattern_does_not_fit, "product_folder_path_too_long", outcome_stops,
     WORDS_OUTCOME_SEARCH_PATTERN_DOES_NOT_FIT, 0},
    {outcome_subfolder_name_too_long, "subfolder_name_too_long", outcome_stops,
     WORDS_OUTCOME_SUBFOLDER_NAME_TOO_LONG, WORDS_NOTE_SUBFOLDER_NAME_TOO_LONG},
    {outcome_subfolder_name_unaddressable, "subfolder_name_unaddressable", outcome_stops,
     WORDS_OUTCOME_SUBFOLDER_NAME_UNADDRESSABLE, WORDS_NOTE_SUBFOLDER_NAME_UNADDRESSABLE},
    {outcome_subfolder_name_ambiguous, "subfolder_name_ambiguous", outcome_stops,
     WORDS_OUTCOME_SUBFOLDER_NAME_AMBIGUOUS, WORDS_NOTE_SUBFOLDER_NAME_AMBIGUOUS},
    {outcome_subfolder_name_misaddressed, "subfolder_name_misaddressed", outcome_stops,
     WORDS_OUTCOME_SUBFOLDER_NAME_MISADDRESSED, WORDS_NOTE_SUBFOLDER_NAME_MISADDRESSED},
    {outcome_listing_failed, "listing_failed", outcome_stops, WORDS_OUTCOME_LISTING_FAILED,
     WORDS_NOTE_LISTING_FAILED},
    {outcome_look_up_failed, "look_up_failed", outcome_stops, WORDS_OUTCOME_LOOK_UP_FAILED,
     WORDS_NOTE_LOOK_UP_FAILED},
    {outcome_database_path_does_not_fit, "database_path_too_long", outcome_stops,
     WORDS_OUTCOME_DATABASE_PATH_DOES_NOT_FIT, 0},
    {outcome_local_time_not_a_date, "local_time_not_a_date", outcome_stops,
     WORDS_OUTCOME_LOCAL_TIME_NOT_A_DATE, 0},
    {outcome_archive_path_does_not_fit, "archive_path_too_long", outcome_stops,
     WORDS_OUTCOME_ARCHIVE_PATH_DOES_NOT_FIT, 0},
    {outcome_no_product_folder, "no_product_folder", outcome_changes_nothing,
     WORDS_OUTCOME_NO_PRODUCT_FOLDER, 0},
    {outcome_no_database_in_product_folder, "no_data_subfolder", outcome_changes_nothing,
     WORDS_OUTCOME_NO_DATABASE_IN_PRODUCT_FOLDER, 0},
    {outcome_no_database_in_subfolder, "no_database", outcome_changes_nothing,
     WORDS_OUTCOME_NO_DATABASE_IN_SUBFOLDER, 0},
    {outcome_database_unreadable, "database_unreadable", outcome_changes_nothing,
     WORDS_OUTCOME_DATABASE_UNREADABLE, 0},
    {outcome_archive_name_taken, "archive_name_taken", outcome_changes_nothing,
     WORDS_OUTCOME_ARCHIVE_NAME_TAKEN, 0},
    {outcome_archive_name_unreadable, "archive_name_unreadable", outcome_changes_nothing,
     WORDS_OUTCOME_ARCHIVE_NAME_UNREADABLE, 0},
    {outcome_held_open, "in_use", outcome_changes_nothing, WORDS_OUTCOME_HELD_OPEN, 0},
    {outcome_access_denied, "access_denied", outcome_changes_nothing, WORDS_OUTCOME_ACCESS_DENIED,
     0},
    {outcome_file_protected, "database_immutable", outcome_changes_nothing,
     WORDS_OUTCOME_FILE_PROTECTED, 0},
    {outcome_mount_point, "mount_point", outcome_changes_nothing, WORDS_OUTCOME_MOUNT_POINT, 0},
    {outcome_folder_denied, "folder_access_denied", outcome_changes_nothing,
     WORDS_OUTCOME_FOLDER_DENIED, 0},
    {outcome_folder_protected, "folder_immutable", outcome_changes_nothing,
     WORDS_OUTCOME_FOLDER_PROTECTED, 0},
    {outcome_write_protected, "write_protected", outcome_changes_nothing,
     WORDS_OUTCOME_WRITE_PROTECTED, 0},
    {outcome_file_unknown, "database_open_failed", outcome_changes_nothing,
     WORDS_OUTCOME_FILE_UNKNOWN, 0},
    {outcome_folder_unknown, "folder_open_failed", outcome_changes_nothing,
     WORDS_OUTCOME_FOLDER_UNKNOWN, 0},
    // The check's notes. Inserts: where Windows keeps the folder, then where
    // a run looks.
    {outcome_profile_elsewhere, "profile_elsewhere", outcome_changes_nothing,
     WORDS_OUTCOME_PROFILE_ELSEWHERE, 0},
    {outcome_app_data_elsewhere, "app_data_elsewhere", outcome_changes_nothing,
     WORDS_OUTCOME_APP_DATA_ELSEWHERE, 0},
    // The prune's lines. Inserts of an archive's: its name, then where it
    // lies (" in folder " or " in the product folder"), the folder's name
    // (empty for the product folder) and the number (a size or an error).
    {outcome_removed, "removed", outcome_acts, WORDS_OUTCOME_REMOVED, 0},
    {outcome_would_remove, "would_remove", outcome_acts, WORDS_OUTCOME_WOULD_REMOVE, 0},
    {outcome_removal_failed, "removal_failed", outcome_fails, WORDS_OUTCOME_REMOVAL_FAILED, 0},
    {outcome_archive_misaddressed, "archive_misaddressed", outcome_changes_nothing,
     WORDS_OUTCOME_ARCHIVE_MISADDRESSED, 0},
    // Of a folder's: its name, then the error number.
    {outcome_folder_unaddressable, "folder_unaddressable", outcome_changes_nothing,
     WORDS_OUTCOME_FOLDER_UNADDRESSABLE, 0},
    {outcome_folder_reparse_point, "folder_reparse_point", outcome_changes_nothing,
     WORDS_OUTCOME_FOLDER_REPARSE_POINT, 0},
    {outcome_folder_misaddressed, "folder_misaddressed", outcome_changes_nothing,
     WORDS_OUTCOME_FOLDER_MISADDRESSED, 0},
    {outcome_folder_path_too_long, "folder_path_too_long", outcome_changes_nothing,
     WORDS_OUTCOME_FOLDER_PATH_TOO_LONG, 0},
    {outcome_folder_look_up_failed, "folder_look_up_failed", outcome_fails,
     WORDS_OUTCOME_FOLDER_LOOK_UP_FAILED, 0},
    // Of a listing's: which folder ("folder " or "the product folder"), its
    // name (empty for the product folder), the entries listed, the error
    // number.
    {outcome_folder_unlisted, "folder_unlisted", outcome_fails, WORDS_OUTCOME_FOLDER_UNLISTED, 0},
    {outcome_folder_listing_stopped, "listing_stopped", outcome_fails,
     WORDS_OUTCOME_FOLDER_LISTING_STOPPED, 0},
    // Of the product folder's: its path, the entries listed, the error number.
    {outcome_product_folder_unlisted, "product_folder_unlisted", outcome_stops,
     WORDS_OUTCOME_PRODUCT_FOLDER_UNLISTED, 0},
    {outcome_age_not_applied, "max_age_not_applied", outcome_changes_nothing,
     WORDS_OUTCOME_AGE_NOT_APPLIED, 0},
    // Added since: an archive not confirmed (its name, where, the folder,
    // the error), archives stamped later than now (how many, where, the
    // folder) and a folder whose name has no exact ANSI form (its name).
    {outcome_archive_unconfirmed, "archive_unconfirmed", outcome_fails,
     WORDS_OUTCOME_ARCHIVE_UNCONFIRMED, 0},
    {outcome_later_than_now, "later_than_now", outcome_changes_nothing,
     WORDS_OUTCOME_LATER_THAN_NOW, 0},
    {outcome_folder_no_ansi_form, "folder_no_ansi_form", outcome_changes_nothing,
     WORDS_OUTCOME_FOLDER_NO_ANSI_FORM, 0},
    // Another prune of the same user did not end in time (the seconds
    // waited), or the lock that keeps two apart could not be had (the
    // error number): nothing listed, nothing removed.
    {outcome_other_prune_running, "another_prune_running", outcome_stops,
     WORDS_OUTCOME_OTHER_PRUNE_RUNNING, 0},
    {outcome_prune_turn_unavailable, "prune_lock_unavailable", outcome_stops,
     WORDS_OUTCOME_PRUNE_TURN_UNAVAILABLE, 0},
};

constexpr std::size_t outcome_row_count = sizeof outcome_rows / sizeof outcome_rows[0];
static_assert(outcome_row_count == outcome_count, "one row for each outcome");

static constexpr bool in_outcome_order(std::size_t from)
{
    return from == outcome_row_count ||
           (outcome_rows[from].outcome == static_cast<ReportOutcome>(from) &&
            in_outcome_order(from + 1));
}
static_assert(in_outcome_order(0), "the rows in ReportOutcome's order");

static constexpr bool has_words(std::size_t from)
{
    return from == outcome_row_count ||
           (outcome_rows[from].code != nullptr && outcome_rows[from].code[0] != '\0' &&
            outcome_rows[from].words == WORDS_OUTCOME_RENAME + from && has_words(from + 1));
}
static_assert(has_words(0), "every row with a code, and words of its own in the rows' order");

const OutcomeRow& row_of(ReportOutcome outcome)
{
    return outcome_rows[outcome < outcome_count ? outcome : outcome_rename];
}
