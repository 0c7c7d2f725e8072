#include "check_report.h"

#include <cstdio>
#include <cstring>

#include "common/report_output.h"
#include "shown_path.h"

static void report_product_folder(const ArchivePlan& plan)
{
    const PathBuffer folder = shown_path(plan.product_folder);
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
static void report_unusable_subfolder(const ArchivePlan& plan, const CheckDecision& decision)
{
    const SelectionReport& selection = plan.selection;
    const char* note = row_of(decision.reason).note;
    if (note == nullptr || selection.last_name.text[0] == '\0') {
        write_line(standard_output, {"data subfolder: (the one that sorts last is not known)"});
        return;
    }
    write_words(
        standard_output,
        {"data subfolder: ", selection.last_name.text, selection.last_name_cut ? "..." : ""}, note,
        {decimal(decision.error).text, selection.twin_name.text});
}

static void report_subfolder(const ArchivePlan& plan, const CheckDecision& decision)
{
    if (decision.step == step_selection) {
        report_unusable_subfolder(plan, decision);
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

// The file part of the archive path, for the verdict.
static const char* archive_file_name(const ArchivePlan& plan)
{
    const char* slash = std::strrchr(plan.archive_path.text, '\\');
    return slash != nullptr ? slash + 1 : plan.archive_path.text;
}

static void report_verdict(const ArchivePlan& plan, const RenameProspect& prospect,
                           const CheckDecision& decision)
{
    const char* words = row_of(decision.reason).words;
    if (decision.status == check_would_rename) {
        write_words(standard_output, {"verdict: "}, words,
                    {prospect.database == database_folder ? "the folder user.mdb" : "user.mdb",
                     archive_file_name(plan)});
        return;
    }
    write_words(standard_output,
                {decision.status == check_would_stop
                     ? "verdict: a run now would stop before renaming: "
                     : "verdict: a run now would change nothing: "},
                words, {decimal(decision.error).text, plan.subfolder_name.text});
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

// Each fact is reported once the run's steps reached it: those before the
// deciding step, and the deciding step's own where it had an answer to show.
CheckStatus report_plan(const ArchivePlan& plan, const RenameProspect& prospect,
                        const ArchiveListing& archives, const ProfileLocation& location)
{
    const CheckDecision decision = decide_check(plan, prospect);
    const CheckStep step = decision.step;
    if (step > step_profiles_directory_query)
        write_line(standard_output,
                   {"profiles directory: ", shown_path(plan.profiles_directory).text});
    if (step > step_user_name_query)
        write_line(standard_output, {"user name: ", plan.user_name.text});
    if (step >= step_selection) {
        report_product_folder(plan);
        report_subfolder(plan, decision);
    }
    if (step > step_database_path)
        write_line(standard_output,
                   {"database: ", shown_path(plan.database_path).text, " (",
                    step > step_archive_path ? database_state_words(prospect) : "not examined",
                    ")"});
    if (step > step_archive_path)
        write_line(
            standard_output,
            {"archive: ", shown_path(plan.archive_path).text, " (",
             step > step_database ? archive_name_words(prospect.archive_name) : "not examined",
             ")"});
    report_archives(plan, archives);
    if (location.outcome != outcome_rename)
        write_words(standard_output, {}, row_of(location.outcome).words,
                    {location.windows_gives.text, location.run_looks_in.text});
    report_verdict(plan, prospect, decision);
    return decision.status;
}
