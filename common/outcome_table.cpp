#include "outcome_table.h"

#include <cstddef>

// In ReportOutcome's order, which a check at build time holds it to.
static constexpr OutcomeRow outcome_rows[] = {
    // The check's verdicts. Inserts of the words: the error number, then the
    // data subfolder's name; of a note: the error number, then the name of
    // the entry Windows takes for the chosen one.
    {outcome_rename, "would_rename", outcome_acts, "a run now would rename %1 to %2", nullptr},
    {outcome_profiles_directory_unavailable, "profiles_directory_unavailable", outcome_stops,
     "the profiles directory cannot be had (the query failed, or its answer is empty or longer "
     "than 126 characters)",
     nullptr},
    {outcome_profiles_directory_inexact, "profiles_directory_inexact", outcome_stops,
     "the profiles directory holds a character the ANSI code page lacks, so its ANSI name stands "
     "for another folder",
     nullptr},
    {outcome_user_name_unavailable, "user_name_unavailable", outcome_stops,
     "the user name cannot be had (the query failed, or its answer is empty or longer than 126 "
     "characters)",
     nullptr},
    {outcome_user_name_inexact, "user_name_inexact", outcome_stops,
     "the user name holds a character the ANSI code page lacks, so its ANSI name stands for "
     "another account's folder",
     nullptr},
    {outcome_user_name_unaddressable, "user_name_unaddressable", outcome_stops,
     "the user name holds a character no Windows file name can hold, or ends in a dot or a "
     "space, so Windows would read it as another folder",
     nullptr},
    {outcome_search_pattern_does_not_fit, "product_folder_path_too_long", outcome_stops,
     "the product folder's search pattern would be longer than 127 bytes", nullptr},
    {outcome_subfolder_name_too_long, "subfolder_name_too_long", outcome_stops,
     "the data subfolder that sorts last has a name longer than 127 bytes (a run does not fall "
     "back to an older folder)",
     " (sorts last; its name is longer than 127 bytes)"},
    {outcome_subfolder_name_unaddressable, "subfolder_name_unaddressable", outcome_stops,
     "the data subfolder that sorts last has a name Windows reads as another name or path (a "
     "character no file name can hold, or a trailing dot or space)",
     " (sorts last; Windows reads this name as another)"},
    {outcome_subfolder_name_ambiguous, "subfolder_name_ambiguous", outcome_stops,
     "another entry of the product folder has the same name as the data subfolder that sorts "
     "last, letter case aside, so the path would be ambiguous",
     " (sorts last; %2 is the same name to Windows)"},
    {outcome_subfolder_name_misaddressed, "subfolder_name_misaddressed", outcome_stops,
     "the data subfolder that sorts last, looked up by the name it is listed under, is not that "
     "folder (the name finds another entry, a device or none: a look-alike, letter case Windows "
     "does not tell apart, or a device name such as NUL)",
     " (sorts last; looked up by this name, it finds another entry, a device or none)"},
    {outcome_listing_failed, "listing_failed", outcome_stops,
     "the product folder could not be read to its end, and the folder that sorts last may be the "
     "one not read",
     " (sorts last; the listing that looked for its twins failed)"},
    {outcome_look_up_failed, "look_up_failed", outcome_stops,
     "the data subfolder that sorts last could not be looked up by the name it is listed under, "
     "so which folder that name reaches is not known",
     " (sorts last; looking it up by this name failed: error %1)"},
    {outcome_database_path_does_not_fit, "database_path_too_long", outcome_stops,
     "the database path would be longer than 127 bytes", nullptr},
    {outcome_local_time_not_a_date, "local_time_not_a_date", outcome_stops,
     "the local time could not be read as a date and time of day", nullptr},
    {outcome_archive_path_does_not_fit, "archive_path_too_long", outcome_stops,
     "the archive path would be longer than 127 bytes", nullptr},
    {outcome_no_product_folder, "no_product_folder", outcome_changes_nothing,
     "there is no product folder", nullptr},
    {outcome_no_database_in_product_folder, "no_data_subfolder", outcome_changes_nothing,
     "no data subfolder qualifies and the product folder holds no user.mdb", nullptr},
    {outcome_no_database_in_subfolder, "no_database", outcome_changes_nothing,
     "there is no user.mdb in %2", nullptr},
    {outcome_database_unreadable, "database_unreadable", outcome_changes_nothing,
     "the database cannot be examined (error %1)", nullptr},
    {outcome_archive_name_taken, "archive_name_taken", outcome_changes_nothing,
     "this minute's archive name is taken (a run never replaces a file)", nullptr},
    {outcome_archive_name_unreadable, "archive_name_unreadable", outcome_changes_nothing,
     "the archive name cannot be examined (error %1)", nullptr},
    {outcome_held_open, "in_use", outcome_changes_nothing,
     "user.mdb is held open by another program, usually the application started before the tool",
     nullptr},
    {outcome_access_denied, "access_denied", outcome_changes_nothing,
     "this account may not rename user.mdb (access denied: by the file's security, or a shared "
     "folder where only an owner may move a file)",
     nullptr},
    {outcome_file_protected, "database_immutable", outcome_changes_nothing,
     "user.mdb is immutable or append-only, which no rename may change", nullptr},
    {outcome_mount_point, "mount_point", outcome_changes_nothing,
     "user.mdb is a mount point: something is mounted on it", nullptr},
    {outcome_folder_denied, "folder_access_denied", outcome_changes_nothing,
     "this account may not add a file to the folder of user.mdb (access denied)", nullptr},
    {outcome_folder_protected, "folder_immutable", outcome_changes_nothing,
     "the folder of user.mdb is immutable or append-only, which no rename may change", nullptr},
    {outcome_write_protected, "write_protected", outcome_changes_nothing,
     "user.mdb lies on a write-protected medium or a read-only file system", nullptr},
    {outcome_file_unknown, "database_open_failed", outcome_changes_nothing,
     "user.mdb cannot be opened for the rename (error %1)", nullptr},
    {outcome_folder_unknown, "folder_open_failed", outcome_changes_nothing,
     "the folder of user.mdb cannot be opened for adding the archive (error %1)", nullptr},
    // The check's notes. Inserts: where Windows keeps the folder, then where
    // a run looks.
    {outcome_profile_elsewhere, "profile_elsewhere", outcome_changes_nothing,
     "profile elsewhere: Windows keeps this account's profile in %1; a run looks in %2", nullptr},
    {outcome_app_data_elsewhere, "app_data_elsewhere", outcome_changes_nothing,
     "application data elsewhere: Windows keeps this account's roaming application data in %1; a "
     "run looks in %2",
     nullptr},
    // The prune's lines. Inserts of an archive's: its name, then where it
    // lies (" in folder " or " in the product folder"), the folder's name
    // (empty for the product folder) and the number (a size or an error).
    {outcome_removed, "removed", outcome_acts, "removed: %1%2%3 (%4 bytes)", nullptr},
    {outcome_would_remove, "would_remove", outcome_acts, "would remove: %1%2%3 (%4 bytes)",
     nullptr},
    {outcome_removal_failed, "removal_failed", outcome_fails, "not removed: %1%2%3 (error %4)",
     nullptr},
    {outcome_removal_path_too_long, "removal_path_too_long", outcome_fails,
     "not removed: %1%2%3 (its path would be longer than 127 bytes)", nullptr},
    {outcome_archive_misaddressed, "archive_misaddressed", outcome_changes_nothing,
     "passed over: %1%2%3 (looked up by this name, it finds another entry, a link or none)",
     nullptr},
    {outcome_archive_unconfirmed, "archive_unconfirmed", outcome_fails,
     "not removed: %1%2%3 (it could not be opened as itself and confirmed as an archive: error "
     "%4)",
     nullptr},
    // Of a folder's archives stamped later than now: their count, where they
    // lie and the folder's name.
    {outcome_later_than_now, "later_than_now", outcome_changes_nothing,
     "kept: %1 archives%2%3 stamped later than now (they take none of the N places and are "
     "never removed)",
     nullptr},
    // Of a folder's: its name, then the error number.
    {outcome_folder_unaddressable, "folder_unaddressable", outcome_changes_nothing,
     "folder passed over: %1 (Windows reads this name as another name or path)", nullptr},
    {outcome_folder_reparse_point, "folder_reparse_point", outcome_changes_nothing,
     "folder passed over: %1 (a link or other reparse point, which may lead anywhere)", nullptr},
    {outcome_folder_misaddressed, "folder_misaddressed", outcome_changes_nothing,
     "folder passed over: %1 (looked up by this name, it finds another entry or none)", nullptr},
    {outcome_folder_path_too_long, "folder_path_too_long", outcome_changes_nothing,
     "folder passed over: %1 (its archives' paths would be longer than 127 bytes)", nullptr},
    {outcome_folder_no_ansi_form, "folder_no_ansi_form", outcome_changes_nothing,
     "folder passed over: %1 (its name has no exact form in the ANSI code page, so "
     "archive-user-db never works there)",
     nullptr},
    {outcome_folder_look_up_failed, "folder_look_up_failed", outcome_fails,
     "folder not listed: %1 (looking it up failed: error %2; nothing removed there)", nullptr},
    // Of a listing's: which folder ("folder " or "the product folder"), its
    // name (empty for the product folder), the entries listed, the error
    // number.
    {outcome_folder_unlisted, "folder_unlisted", outcome_fails,
     "folder not listed: %1%2 (listing failed after %3 entries: error %4; nothing removed there)",
     nullptr},
    {outcome_folder_listing_stopped, "listing_stopped", outcome_fails,
     "listing stopped: %1%2 (after %3 entries: error %4; the rest of it not looked at)", nullptr},
    // Of the product folder's: its path, the entries listed, the error number.
    {outcome_product_folder_unlisted, "product_folder_unlisted", outcome_stops,
     "stopped, nothing removed: the product folder %1 could not be listed to its end (after %2 "
     "entries: error %3)",
     nullptr},
    {outcome_age_not_applied, "max_age_not_applied", outcome_changes_nothing,
     "max age: not applied, nothing removed for its age: the local time could not be read as a "
     "date and time of day",
     nullptr},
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
            outcome_rows[from].words != nullptr && outcome_rows[from].words[0] != '\0' &&
            has_words(from + 1));
}
static_assert(has_words(0), "every row with a code and words");

const OutcomeRow& row_of(ReportOutcome outcome)
{
    return outcome_rows[outcome < outcome_count ? outcome : outcome_rename];
}
