#include "check_words.h"

#include <cstddef>

// In CheckReason's order, which a check at build time holds it to.
static constexpr ReasonWords reason_words[] = {
    {reason_rename, nullptr, detail_none, nullptr, detail_none, nullptr},
    {reason_profiles_directory_unavailable,
     "the profiles directory cannot be had (the query failed, or its answer is empty or longer "
     "than 126 characters)",
     detail_none, nullptr, detail_none, nullptr},
    {reason_profiles_directory_inexact,
     "the profiles directory holds a character the ANSI code page lacks, so its ANSI name stands "
     "for another folder",
     detail_none, nullptr, detail_none, nullptr},
    {reason_user_name_unavailable,
     "the user name cannot be had (the query failed, or its answer is empty or longer than 126 "
     "characters)",
     detail_none, nullptr, detail_none, nullptr},
    {reason_user_name_inexact,
     "the user name holds a character the ANSI code page lacks, so its ANSI name stands for "
     "another account's folder",
     detail_none, nullptr, detail_none, nullptr},
    {reason_user_name_unaddressable,
     "the user name holds a character no Windows file name can hold, or ends in a dot or a "
     "space, so Windows would read it as another folder",
     detail_none, nullptr, detail_none, nullptr},
    {reason_search_pattern_does_not_fit,
     "the product folder's search pattern would be longer than 127 bytes", detail_none, nullptr,
     detail_none, nullptr},
    {reason_subfolder_name_too_long,
     "the data subfolder that sorts last has a name longer than 127 bytes (a run does not fall "
     "back to an older folder)",
     detail_none, " (sorts last; its name is longer than 127 bytes)", detail_none, ""},
    {reason_subfolder_name_unaddressable,
     "the data subfolder that sorts last has a name Windows reads as another name or path (a "
     "character no file name can hold, or a trailing dot or space)",
     detail_none, " (sorts last; Windows reads this name as another)", detail_none, ""},
    {reason_subfolder_name_ambiguous,
     "another entry of the product folder has the same name as the data subfolder that sorts "
     "last, letter case aside, so the path would be ambiguous",
     detail_none, " (sorts last; ", detail_twin, " is the same name to Windows)"},
    {reason_subfolder_name_misaddressed,
     "the data subfolder that sorts last, looked up by the name it is listed under, is not that "
     "folder (the name finds another entry, a device or none: a look-alike, letter case Windows "
     "does not tell apart, or a device name such as NUL)",
     detail_none, " (sorts last; looked up by this name, it finds another entry, a device or none)",
     detail_none, ""},
    {reason_listing_failed,
     "the product folder could not be read to its end, and the folder that sorts last may be the "
     "one not read",
     detail_none, " (sorts last; the listing that looked for its twins failed)", detail_none, ""},
    {reason_look_up_failed,
     "the data subfolder that sorts last could not be looked up by the name it is listed under, "
     "so which folder that name reaches is not known",
     detail_none, " (sorts last; looking it up by this name failed: error ", detail_error, ")"},
    {reason_database_path_does_not_fit, "the database path would be longer than 127 bytes",
     detail_none, nullptr, detail_none, nullptr},
    {reason_local_time_not_a_date, "the local time could not be read as a date and time of day",
     detail_none, nullptr, detail_none, nullptr},
    {reason_archive_path_does_not_fit, "the archive path would be longer than 127 bytes",
     detail_none, nullptr, detail_none, nullptr},
    {reason_no_product_folder, "there is no product folder", detail_none, nullptr, detail_none,
     nullptr},
    {reason_no_database_in_product_folder,
     "no data subfolder qualifies and the product folder holds no user.mdb", detail_none, nullptr,
     detail_none, nullptr},
    {reason_no_database_in_subfolder, "there is no user.mdb in ", detail_subfolder, nullptr,
     detail_none, nullptr},
    {reason_database_unreadable, "the database cannot be examined", detail_error, nullptr,
     detail_none, nullptr},
    {reason_archive_name_taken, "this minute's archive name is taken (a run never replaces a file)",
     detail_none, nullptr, detail_none, nullptr},
    {reason_archive_name_unreadable, "the archive name cannot be examined", detail_error, nullptr,
     detail_none, nullptr},
    {reason_held_open,
     "user.mdb is held open by another program, usually the application started before the tool",
     detail_none, nullptr, detail_none, nullptr},
    {reason_access_denied,
     "this account may not rename user.mdb (access denied: by the file's security, or a shared "
     "folder where only an owner may move a file)",
     detail_none, nullptr, detail_none, nullptr},
    {reason_file_protected, "user.mdb is immutable or append-only, which no rename may change",
     detail_none, nullptr, detail_none, nullptr},
    {reason_mount_point, "user.mdb is a mount point: something is mounted on it", detail_none,
     nullptr, detail_none, nullptr},
    {reason_folder_denied,
     "this account may not add a file to the folder of user.mdb (access denied)", detail_none,
     nullptr, detail_none, nullptr},
    {reason_folder_protected,
     "the folder of user.mdb is immutable or append-only, which no rename may change", detail_none,
     nullptr, detail_none, nullptr},
    {reason_write_protected, "user.mdb lies on a write-protected medium or a read-only file system",
     detail_none, nullptr, detail_none, nullptr},
    {reason_file_unknown, "user.mdb cannot be opened for the rename", detail_error, nullptr,
     detail_none, nullptr},
    {reason_folder_unknown, "the folder of user.mdb cannot be opened for adding the archive",
     detail_error, nullptr, detail_none, nullptr},
};

constexpr std::size_t reason_words_count = sizeof reason_words / sizeof reason_words[0];
static_assert(reason_words_count == reason_count, "one entry for each reason");

static constexpr bool in_reason_order(std::size_t from)
{
    return from == reason_words_count ||
           (reason_words[from].reason == static_cast<CheckReason>(from) &&
            in_reason_order(from + 1));
}
static_assert(in_reason_order(0), "the entries in CheckReason's order");

const ReasonWords& words_of(CheckReason reason)
{
    return reason_words[reason < reason_count ? reason : reason_rename];
}
