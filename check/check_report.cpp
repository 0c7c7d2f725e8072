#include "check_report.h"

#include <cstdio>
#include <cstring>

#include "report_output.h"

// How far planning got: each field is reported only once it was reached.
static bool profiles_directory_known(PlanOutcome outcome)
{
    return outcome != plan_profiles_directory_unavailable;
}

static bool user_name_known(PlanOutcome outcome)
{
    return profiles_directory_known(outcome) && outcome != plan_profiles_directory_inexact &&
           outcome != plan_user_name_unavailable;
}

static bool database_path_known(PlanOutcome outcome)
{
    return outcome == plan_ready || outcome == plan_local_time_not_a_date ||
           outcome == plan_archive_path_does_not_fit;
}

static bool listing_reached(PlanOutcome outcome)
{
    return database_path_known(outcome) || outcome == plan_subfolder_unusable ||
           outcome == plan_database_path_does_not_fit;
}

static void report_product_folder(const ArchivePlan& plan)
{
    const PathBuffer& folder = plan.product_folder;
    const SelectionReport& listing = plan.selection;
    if (listing.outcome == selection_listing_failed) {
        write_line(standard_output, {"product folder: ", folder.text, " (listing failed after ",
                                     decimal(listing.entries).text, " entries: error ",
                                     decimal(listing.listing_error).text, ")"});
        return;
    }
    if (!listing.folder_listed) {
        write_line(standard_output, {"product folder: ", folder.text, " (not there)"});
        return;
    }
    write_line(standard_output, {"product folder: ", folder.text,
                                 " (exists; entries listed: ", decimal(listing.entries).text,
                                 ", qualifying: ", decimal(listing.qualifying).text, ")"});
}

// The folder that sorts last, named, and what about it stopped the plan.
static void report_unusable_subfolder(const SelectionReport& selection)
{
    const char* last = selection.last_name.text;
    const char* cut = selection.last_name_cut ? "..." : "";
    switch (selection.outcome) {
    case selection_chosen:
        break;
    case selection_name_too_long:
        write_line(standard_output, {"data subfolder: ", last, cut,
                                     " (sorts last; its name is longer than 127 bytes)"});
        return;
    case selection_name_unaddressable:
        write_line(standard_output,
                   {"data subfolder: ", last, " (sorts last; Windows reads this name as another)"});
        return;
    case selection_name_ambiguous:
        write_line(standard_output, {"data subfolder: ", last, " (sorts last; ",
                                     selection.twin_name.text, " is the same name to Windows)"});
        return;
    case selection_name_misaddressed:
        write_line(standard_output,
                   {"data subfolder: ", last,
                    " (sorts last; looked up by this name, it finds another entry, a device or "
                    "none)"});
        return;
    case selection_look_up_failed:
        write_line(standard_output, {"data subfolder: ", last,
                                     " (sorts last; looking it up by this name failed: error ",
                                     decimal(selection.listing_error).text, ")"});
        return;
    case selection_listing_failed:
        if (last[0] != '\0') {
            write_line(standard_output,
                       {"data subfolder: ", last,
                        " (sorts last; the listing that looked for its twins failed)"});
            return;
        }
        break;
    }
    write_line(standard_output, {"data subfolder: (the one that sorts last is not known)"});
}

static void report_subfolder(const ArchivePlan& plan)
{
    if (plan.outcome == plan_subfolder_unusable) {
        report_unusable_subfolder(plan.selection);
        return;
    }
    if (plan.subfolder_name.text[0] == '\0') {
        write_line(standard_output, {"data subfolder: (none qualifies: the database directly in "
                                     "the product folder is the one)"});
        return;
    }
    write_line(standard_output, {"data subfolder: ", plan.subfolder_name.text});
}

static const char* database_state_words(const RenameProspect& prospect)
{
    switch (prospect.database) {
    case database_absent:
        return "absent";
    case database_file:
        return prospect.access == rename_access_held_open ? "present, held open by another program"
                                                          : "present";
    case database_folder:
        return "present, a folder rather than a file";
    case database_unreadable:
        break;
    }
    return "cannot be examined";
}

static const char* archive_name_words(ArchiveNameState state)
{
    switch (state) {
    case archive_name_free:
        return "free";
    case archive_name_taken:
        return "taken";
    case archive_name_unreadable:
        break;
    }
    return "cannot be examined";
}

// Where planning stopped, in words. Every stop is a missing piece of a safe
// rename, so each is exit status 2.
static const char* stop_words(const ArchivePlan& plan)
{
    switch (plan.outcome) {
    case plan_ready:
        break;
    case plan_profiles_directory_unavailable:
        return "the profiles directory cannot be had (the query failed, or its answer is empty or "
               "longer than 126 characters)";
    case plan_profiles_directory_inexact:
        return "the profiles directory holds a character the ANSI code page lacks, so its ANSI "
               "name stands for another folder";
    case plan_user_name_unavailable:
        return "the user name cannot be had (the query failed, or its answer is empty or longer "
               "than 126 characters)";
    case plan_user_name_inexact:
        return "the user name holds a character the ANSI code page lacks, so its ANSI name stands "
               "for another account's folder";
    case plan_user_name_unaddressable:
        return "the user name holds a character no Windows file name can hold, or ends in a dot "
               "or a space, so Windows would read it as another folder";
    case plan_search_pattern_does_not_fit:
        return "the product folder's search pattern would be longer than 127 bytes";
    case plan_subfolder_unusable:
        switch (plan.selection.outcome) {
        case selection_chosen:
            break;
        case selection_name_too_long:
            return "the data subfolder that sorts last has a name longer than 127 bytes (a run "
                   "does not fall back to an older folder)";
        case selection_name_unaddressable:
            return "the data subfolder that sorts last has a name Windows reads as another name "
                   "or path (a character no file name can hold, or a trailing dot or space)";
        case selection_name_ambiguous:
            return "another entry of the product folder has the same name as the data subfolder "
                   "that sorts last, letter case aside, so the path would be ambiguous";
        case selection_name_misaddressed:
            return "the data subfolder that sorts last, looked up by the name it is listed under, "
                   "is not that folder (the name finds another entry, a device or none: a "
                   "look-alike, letter case Windows does not tell apart, or a device name such "
                   "as NUL)";
        case selection_listing_failed:
            return "the product folder could not be read to its end, and the folder that sorts "
                   "last may be the one not read";
        case selection_look_up_failed:
            return "the data subfolder that sorts last could not be looked up by the name it is "
                   "listed under, so which folder that name reaches is not known";
        }
        return "the data subfolder that sorts last cannot be used";
    case plan_database_path_does_not_fit:
        return "the database path would be longer than 127 bytes";
    case plan_local_time_not_a_date:
        return "the local time could not be read as a date and time of day";
    case plan_archive_path_does_not_fit:
        return "the archive path would be longer than 127 bytes";
    }
    return "planning stopped";
}

// The file part of the archive path, for the verdict.
static const char* archive_file_name(const ArchivePlan& plan)
{
    const char* slash = std::strrchr(plan.archive_path.text, '\\');
    return slash != nullptr ? slash + 1 : plan.archive_path.text;
}

static void write_verdict(std::initializer_list<const char*> pieces)
{
    write_line(standard_output, pieces);
}

// Why the rename would be refused. The two unknown refusals end in "(error "
// for the error that follows.
static const char* access_refusal_words(RenameAccess access)
{
    switch (access) {
    case rename_access_not_tried:
    case rename_access_granted:
        break;
    case rename_access_held_open:
        return "user.mdb is held open by another program, usually the application started "
               "before the tool";
    case rename_access_denied:
        return "this account may not rename user.mdb (access denied: by the file's security, "
               "or a shared folder where only an owner may move a file)";
    case rename_access_file_protected:
        return "user.mdb is immutable or append-only, which no rename may change";
    case rename_access_mount_point:
        return "user.mdb is a mount point: something is mounted on it";
    case rename_access_folder_denied:
        return "this account may not add a file to the folder of user.mdb (access denied)";
    case rename_access_folder_protected:
        return "the folder of user.mdb is immutable or append-only, which no rename may change";
    case rename_access_write_protected:
        return "user.mdb lies on a write-protected medium or a read-only file system";
    case rename_access_file_unknown:
        return "user.mdb cannot be opened for the rename (error ";
    case rename_access_folder_unknown:
        return "the folder of user.mdb cannot be opened for adding the archive (error ";
    }
    return "";
}

static const char nothing[] = "verdict: a run now would change nothing: ";

static CheckStatus report_verdict(const ArchivePlan& plan, const RenameProspect& prospect)
{
    if (plan.outcome != plan_ready) {
        write_verdict({"verdict: a run now would stop before renaming: ", stop_words(plan)});
        return check_would_stop;
    }
    switch (prospect.database) {
    case database_absent:
        if (!plan.selection.folder_listed)
            write_verdict({nothing, "there is no product folder"});
        else if (plan.subfolder_name.text[0] == '\0')
            write_verdict({nothing, "no data subfolder qualifies and the product folder holds no "
                                    "user.mdb"});
        else
            write_verdict({nothing, "there is no user.mdb in ", plan.subfolder_name.text});
        return check_would_change_nothing;
    case database_unreadable:
        write_verdict({nothing, "the database cannot be examined (error ",
                       decimal(prospect.error).text, ")"});
        return check_would_change_nothing;
    case database_file:
    case database_folder:
        break;
    }
    switch (prospect.archive_name) {
    case archive_name_free:
        break;
    case archive_name_taken:
        write_verdict({nothing, "this minute's archive name is taken (a run never replaces a "
                                "file)"});
        return check_would_change_nothing;
    case archive_name_unreadable:
        write_verdict({nothing, "the archive name cannot be examined (error ",
                       decimal(prospect.error).text, ")"});
        return check_would_change_nothing;
    }
    if (prospect.access != rename_access_not_tried && prospect.access != rename_access_granted) {
        const bool with_error = prospect.access == rename_access_file_unknown ||
                                prospect.access == rename_access_folder_unknown;
        write_verdict({nothing, access_refusal_words(prospect.access),
                       with_error ? decimal(prospect.error).text : "", with_error ? ")" : ""});
        return check_would_change_nothing;
    }
    write_verdict({"verdict: a run now would rename ",
                   prospect.database == database_folder ? "the folder user.mdb" : "user.mdb",
                   " to ", archive_file_name(plan)});
    return check_would_rename;
}

struct SizeText {
    char text[32];
};

// A size in the largest binary unit it reaches, to the nearest whole one.
static SizeText size_words(std::uint64_t bytes)
{
    static const char* const units[] = {" bytes", " KiB", " MiB", " GiB", " TiB"};
    std::size_t unit = 0;
    std::uint64_t scale = 1;
    while (unit + 1 < sizeof units / sizeof units[0] && bytes / scale >= 1024) {
        scale *= 1024;
        unit++;
    }
    const std::uint64_t whole = bytes / scale + (bytes % scale >= scale / 2 && unit != 0);
    SizeText size;
    int written =
        std::snprintf(size.text, sizeof size.text, "%s%s", decimal(whole).text, units[unit]);
    if (written < 0 || static_cast<std::size_t>(written) >= sizeof size.text)
        size.text[0] = '\0';
    return size;
}

// The archives beside the database: how many, the newest and their room. A
// listing that fails changes no verdict.
static void report_archives(const ArchivePlan& plan, const ArchiveListing& archives)
{
    if (!archives.looked)
        return;
    const char* folder =
        plan.subfolder_name.text[0] != '\0' ? plan.subfolder_name.text : "the product folder";
    if (!archives.complete) {
        write_line(standard_output, {"archives: ", folder, " could not be listed (error ",
                                     decimal(archives.error).text, ")"});
        return;
    }
    if (archives.count == 0) {
        write_line(standard_output, {"archives: none in ", folder});
        return;
    }
    const LocalStamp& at = archives.newest_stamp;
    char when[32];
    int written = std::snprintf(when, sizeof when, "%04d-%02d-%02d %02d:%02d", at.year, at.month,
                                at.day, at.hour, at.minute);
    if (written < 0 || static_cast<std::size_t>(written) >= sizeof when)
        when[0] = '\0';
    write_line(standard_output,
               {"archives: ", decimal(archives.count).text, " in ", folder, ", newest ",
                archives.newest, " (", when, "), ", size_words(archives.bytes).text, " in all",
                archives.unsized != 0 ? " but " : "",
                archives.unsized != 0 ? decimal(archives.unsized).text : "",
                archives.unsized != 0 ? " whose size could not be read" : ""});
}

CheckStatus report_plan(const ArchivePlan& plan, const RenameProspect& prospect,
                        const ArchiveListing& archives)
{
    if (profiles_directory_known(plan.outcome))
        write_line(standard_output, {"profiles directory: ", plan.profiles_directory.text});
    if (user_name_known(plan.outcome))
        write_line(standard_output, {"user name: ", plan.user_name.text});
    if (listing_reached(plan.outcome)) {
        report_product_folder(plan);
        report_subfolder(plan);
    }
    if (database_path_known(plan.outcome))
        write_line(standard_output,
                   {"database: ", plan.database_path.text, " (",
                    plan.outcome == plan_ready ? database_state_words(prospect) : "not examined",
                    ")"});
    if (plan.outcome == plan_ready)
        write_line(standard_output,
                   {"archive: ", plan.archive_path.text, " (",
                    prospect.database == database_file || prospect.database == database_folder
                        ? archive_name_words(prospect.archive_name)
                        : "not examined",
                    ")"});
    report_archives(plan, archives);
    return report_verdict(plan, prospect);
}
