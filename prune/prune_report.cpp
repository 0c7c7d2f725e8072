#include "prune_report.h"

#include <cstring>

#include "archive_version.h"
#include "common/outcome_table.h"
#include "common/plan_outcome.h"
#include "common/report_output.h"
#include "prune_json.h"

static bool silent_report = false;
// The JSON report: the lines' facts gathered for one object at the end.
static bool json_report = false;

void begin_prune_report(bool silent, bool json)
{
    silent_report = silent;
    json_report = json && !silent;
    begin_output();
    begin_prune_json();
}

static bool says_lines()
{
    return !silent_report && !json_report;
}

static void say(std::initializer_list<const char*> pieces)
{
    if (says_lines())
        write_line(standard_output, pieces);
}

static const char usage_line[] =
    "usage: archive-user-db-prune --keep N [--max-age DAYS] [--dry-run] [--json] | --help | "
    "--version";

void report_usage()
{
    if (!silent_report)
        write_line(standard_error, {usage_line});
}

void report_help()
{
    const char* const lines[] = {
        usage_line,
        "Removes the archives archive-user-db left (user_YYYYMMDD_HHMM.mdb) in the product",
        "folder of the user who runs this and in each of its data subfolders, keeping",
        "the N newest of each folder (N from 1 to 9999). --max-age also removes those",
        "older than DAYS days (1 to 36500), the newest of each folder always kept.",
        "--dry-run lists what a run would remove and removes nothing. No other file",
        "is ever touched. --json writes the counts (and, dry, the names) as one line",
        "of JSON, for scripts.",
        "",
        "Exit status: 0 done; 2 stopped before removing anything; 3 usage error;",
        "4 this text or the report could not be written; 5 done, but a removal or",
        "a folder's listing failed.",
    };
    for (const char* line : lines)
        say({line});
}

void report_version()
{
    say({"archive-user-db-prune ", archive_version});
}

// A line of the outcome's words, with its inserts.
static void say_outcome(ReportOutcome outcome, std::initializer_list<const char*> inserts)
{
    if (says_lines())
        write_words(standard_output, {}, row_of(outcome).words, inserts);
}

void report_stop(const ArchivePlan& plan)
{
    gather_stop(outcome_of_plan(plan));
    if (says_lines())
        write_words(standard_output, {"stopped, nothing removed: "},
                    row_of(outcome_of_plan(plan)).words, {});
}

void report_product_folder_unlisted(const ArchivePlan& plan, std::uint32_t entries,
                                    std::uint32_t error)
{
    gather_stop(outcome_product_folder_unlisted);
    say_outcome(outcome_product_folder_unlisted,
                {plan.product_folder.text, decimal(entries).text, decimal(error).text});
}

void report_no_product_folder(const ArchivePlan& plan)
{
    gather_stop(outcome_no_product_folder);
    if (says_lines())
        write_words(standard_output, {"nothing removed: "}, row_of(outcome_no_product_folder).words,
                    {}, {" (", plan.product_folder.text, ")"});
}

void report_age_without_clock()
{
    gather_age_not_applied();
    say_outcome(outcome_age_not_applied, {});
}

static const char* place_words(FolderLabel folder)
{
    return folder.subfolder != nullptr ? " in folder " : " in the product folder";
}

static const char* place_name(FolderLabel folder)
{
    return folder.subfolder != nullptr ? folder.subfolder : "";
}

static void say_archive(ReportOutcome outcome, FolderLabel folder, const char* name,
                        std::uint64_t number)
{
    say_outcome(outcome, {name, place_words(folder), place_name(folder), decimal(number).text});
}

void report_removal(FolderLabel folder, const char* name, std::uint64_t size, bool dry_run)
{
    if (dry_run && json_report)
        gather_would_remove(folder, name);
    say_archive(dry_run ? outcome_would_remove : outcome_removed, folder, name, size);
}

void report_removal_failed(FolderLabel folder, const char* name, std::uint32_t error)
{
    say_archive(outcome_removal_failed, folder, name, error);
}

void report_archive_path_too_long(FolderLabel folder, const char* name)
{
    say_archive(outcome_removal_path_too_long, folder, name, 0);
}

void report_archive_misaddressed(FolderLabel folder, const char* name)
{
    gather_archive_passed_over();
    say_archive(outcome_archive_misaddressed, folder, name, 0);
}

void report_archive_unconfirmed(FolderLabel folder, const char* name, std::uint32_t error)
{
    say_archive(outcome_archive_unconfirmed, folder, name, error);
}

void report_later_than_now(FolderLabel folder, std::uint32_t count)
{
    say_outcome(outcome_later_than_now,
                {decimal(count).text, place_words(folder), place_name(folder)});
}

static ReportOutcome passed_over_outcome(FolderPassedOver why)
{
    switch (why) {
    case folder_unaddressable:
        return outcome_folder_unaddressable;
    case folder_reparse_point:
        return outcome_folder_reparse_point;
    case folder_misaddressed:
        break;
    case folder_path_too_long:
        return outcome_folder_path_too_long;
    case folder_no_ansi_form:
        return outcome_folder_no_ansi_form;
    }
    return outcome_folder_misaddressed;
}

void report_folder_passed_over(const char* name, FolderPassedOver why)
{
    gather_folder_passed_over();
    say_outcome(passed_over_outcome(why), {name});
}

void report_folder_look_up_failed(const char* name, std::uint32_t error)
{
    say_outcome(outcome_folder_look_up_failed, {name, decimal(error).text});
}

void report_listing_failed(FolderLabel folder, bool second, std::uint32_t entries,
                           std::uint32_t error)
{
    say_outcome(second ? outcome_folder_listing_stopped : outcome_folder_unlisted,
                {folder.subfolder != nullptr ? "folder " : "the product folder", place_name(folder),
                 decimal(entries).text, decimal(error).text});
}

void report_totals(const PruneTally& tally, bool dry_run)
{
    say({dry_run ? "dry run: would remove " : "removed ", decimal(tally.removed).text, " of ",
         decimal(tally.archives_listed).text, " archives, ", decimal(tally.bytes).text,
         dry_run ? " bytes to be freed" : " bytes freed", tally.failures != 0 ? "; failures: " : "",
         tally.failures != 0 ? decimal(tally.failures).text : ""});
}

int end_prune_report(PruneStatus status, const PruneTally& tally, const PruneOptions& options)
{
    if (json_report)
        write_prune_json(status, tally, options);
    return status;
}

int unless_output_lost(int status)
{
    std::uint32_t error = 0;
    if (silent_report || !standard_output_lost(error))
        return status;
    write_line(standard_error, {"archive-user-db-prune: standard output could not be written "
                                "(error ",
                                decimal(error).text, ")"});
    return prune_output_lost;
}
