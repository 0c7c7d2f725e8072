#include "prune_report.h"

#include <cstring>

#include "archive_version.h"
#include "common/report_output.h"
#include "common/word_ids.h"

static bool silent_report = false;

void begin_prune_report(bool silent, bool english)
{
    silent_report = silent;
    begin_output(english);
}

static void say(std::initializer_list<const char*> pieces)
{
    if (!silent_report)
        write_line(standard_output, pieces);
}

// The syntax, which stays as it is in every language.
static const char prune_syntax[] =
    "archive-user-db-prune --keep N [--max-age DAYS] [--dry-run] [--english] | --help | --version";

void report_usage()
{
    if (!silent_report)
        write_words(standard_error, WORDS_USAGE, {prune_syntax});
}

void report_help()
{
    if (silent_report)
        return;
    write_words(standard_output, WORDS_USAGE, {prune_syntax});
    write_words_lines(standard_output, WORDS_PRUNE_HELP);
}

void report_version()
{
    say({"archive-user-db-prune ", archive_version});
}

static const char* stop_words(PlanOutcome outcome)
{
    switch (outcome) {
    case plan_profiles_directory_unavailable:
        return "the profiles directory cannot be had";
    case plan_profiles_directory_inexact:
        return "the profiles directory holds a character the ANSI code page lacks";
    case plan_user_name_unavailable:
        return "the user name cannot be had";
    case plan_user_name_inexact:
        return "the user name holds a character the ANSI code page lacks";
    case plan_user_name_unaddressable:
        return "Windows would read the user name as another folder";
    case plan_search_pattern_does_not_fit:
        return "the product folder's path would be longer than 127 bytes";
    default:
        break;
    }
    return "planning stopped";
}

void report_stop(const ArchivePlan& plan)
{
    say({"stopped, nothing removed: ", stop_words(plan.outcome)});
}

void report_product_folder_unlisted(const ArchivePlan& plan, std::uint32_t entries,
                                    std::uint32_t error)
{
    say({"stopped, nothing removed: the product folder ", plan.product_folder.text,
         " could not be listed to its end (after ", decimal(entries).text, " entries: error ",
         decimal(error).text, ")"});
}

void report_no_product_folder(const ArchivePlan& plan)
{
    say({"no product folder: ", plan.product_folder.text});
}

void report_age_without_clock()
{
    say({"max age: not applied, nothing removed for its age: the local time could not be "
         "read as a date and time of day"});
}

static const char* place_words(FolderLabel folder)
{
    return folder.subfolder != nullptr ? " in folder " : " in the product folder";
}

static const char* place_name(FolderLabel folder)
{
    return folder.subfolder != nullptr ? folder.subfolder : "";
}

void report_removal(FolderLabel folder, const char* name, std::uint64_t size, bool dry_run)
{
    say({dry_run ? "would remove: " : "removed: ", name, place_words(folder), place_name(folder),
         " (", decimal(size).text, " bytes)"});
}

void report_removal_failed(FolderLabel folder, const char* name, std::uint32_t error)
{
    say({"not removed: ", name, place_words(folder), place_name(folder), " (error ",
         decimal(error).text, ")"});
}

void report_archive_path_too_long(FolderLabel folder, const char* name)
{
    say({"not removed: ", name, place_words(folder), place_name(folder),
         " (its path would be longer than 127 bytes)"});
}

void report_archive_misaddressed(FolderLabel folder, const char* name)
{
    say({"passed over: ", name, place_words(folder), place_name(folder),
         " (looked up by this name, it finds another entry, a link or none)"});
}

void report_folder_passed_over(const char* name, FolderPassedOver why)
{
    const char* words = "";
    switch (why) {
    case folder_unaddressable:
        words = " (Windows reads this name as another name or path)";
        break;
    case folder_reparse_point:
        words = " (a link or other reparse point, which may lead anywhere)";
        break;
    case folder_misaddressed:
        words = " (looked up by this name, it finds another entry or none)";
        break;
    case folder_path_too_long:
        words = " (its archives' paths would be longer than 127 bytes)";
        break;
    }
    say({"folder passed over: ", name, words});
}

void report_folder_look_up_failed(const char* name, std::uint32_t error)
{
    say({"folder not listed: ", name, " (looking it up failed: error ", decimal(error).text,
         "; nothing removed there)"});
}

void report_listing_failed(FolderLabel folder, bool second, std::uint32_t entries,
                           std::uint32_t error)
{
    const char* what = folder.subfolder != nullptr ? "folder " : "the product folder";
    if (second) {
        say({"listing stopped: ", what, place_name(folder), " (after ", decimal(entries).text,
             " entries: error ", decimal(error).text, "; the rest of it not looked at)"});
        return;
    }
    say({"folder not listed: ", what, place_name(folder), " (listing failed after ",
         decimal(entries).text, " entries: error ", decimal(error).text,
         "; nothing removed there)"});
}

void report_totals(const PruneTally& tally, bool dry_run)
{
    say({dry_run ? "dry run: would remove " : "removed ", decimal(tally.removed).text, " of ",
         decimal(tally.archives_listed).text, " archives, ", decimal(tally.bytes).text,
         dry_run ? " bytes to be freed" : " bytes freed", tally.failures != 0 ? "; failures: " : "",
         tally.failures != 0 ? decimal(tally.failures).text : ""});
}

int unless_output_lost(int status)
{
    std::uint32_t error = 0;
    if (silent_report || !standard_output_lost(error))
        return status;
    write_words(standard_error, WORDS_OUTPUT_LOST, {"archive-user-db-prune", decimal(error).text});
    return prune_output_lost;
}
