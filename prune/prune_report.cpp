#include "prune_report.h"

#include <cstring>

#include "archive_version.h"
#include "common/outcome_table.h"
#include "common/front_end.h"
#include "common/plan_outcome.h"
#include "common/report_output.h"
#include "common/word_ids.h"
#include "prune_json.h"

static bool silent_report = false;
// The JSON report: the lines' facts gathered for one object at the end.
static bool json_report = false;
// What the outcomes said mean for the run, each as its row in the table of
// outcomes says: the run's status is read from these alone.
static bool stop_reported = false;
static std::uint32_t failures_reported = 0;

void begin_prune_report(bool silent, bool json, bool english)
{
    silent_report = silent;
    // Silent wins over JSON: with both set, neither lines nor an object are written.
    json_report = json && !silent;
    stop_reported = false;
    failures_reported = 0;
    begin_output(english);
    begin_prune_json();
}

static bool says_lines()
{
    return !silent_report && !json_report;
}

// The syntax, which stays as it is in every language.
static const char prune_syntax[] = "archive-user-db-prune --keep N [--max-age DAYS] [--dry-run] "
                                   "[--json] [--english] | --help | --version";

void report_usage(const UsageRefusal& refusal)
{
    if (!silent_report)
        write_usage_refusal("archive-user-db-prune", refusal, prune_syntax);
}

void report_help()
{
    if (!says_lines())
        return;
    write_words(standard_output, WORDS_USAGE, {prune_syntax});
    write_words_lines(standard_output, WORDS_PRUNE_HELP);
}

void report_version()
{
    if (says_lines())
        write_line(standard_output, {"archive-user-db-prune ", archive_version});
}

static void say(unsigned words, std::initializer_list<const char*> pieces)
{
    if (says_lines())
        write_words(standard_output, words, pieces);
}

// Every outcome the run meets is counted here, whether or not a line says
// it (the windowless program, the JSON report).
static void count_outcome(ReportOutcome outcome)
{
    switch (row_of(outcome).status) {
    case outcome_stops:
        stop_reported = true;
        break;
    case outcome_fails:
        failures_reported++;
        break;
    case outcome_acts:
    case outcome_changes_nothing:
        break;
    }
}

// A line of the outcome's words, with its inserts.
static void say_outcome(ReportOutcome outcome, std::initializer_list<const char*> inserts)
{
    count_outcome(outcome);
    say(row_of(outcome).words, inserts);
}

void report_stop(const ArchivePlan& plan)
{
    const ReportOutcome outcome = outcome_of_plan(plan.outcome, plan.selection.outcome);
    count_outcome(outcome);
    gather_stop(outcome);
    say(WORDS_PRUNE_STOP, {words_piece(row_of(outcome).words)});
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
    count_outcome(outcome_no_product_folder);
    gather_stop(outcome_no_product_folder);
    say(WORDS_PRUNE_NO_PRODUCT_FOLDER,
        {words_piece(row_of(outcome_no_product_folder).words), plan.product_folder.text});
}

void report_other_prune_running(std::uint32_t seconds)
{
    gather_stop(outcome_other_prune_running);
    say_outcome(outcome_other_prune_running, {decimal(seconds).text});
}

void report_turn_unavailable(std::uint32_t error)
{
    gather_stop(outcome_prune_turn_unavailable);
    say_outcome(outcome_prune_turn_unavailable, {decimal(error).text});
}

void report_age_without_clock()
{
    gather_age_not_applied();
    say_outcome(outcome_age_not_applied, {});
}

static const char* place_words(FolderLabel folder)
{
    return words_piece(folder.subfolder != nullptr ? WORDS_IN_FOLDER : WORDS_IN_THE_PRODUCT_FOLDER);
}

// Empty rather than null for the product folder, so a line keeps the same inserts in the same
// places for both kinds of folder.
static const char* place_name(FolderLabel folder)
{
    return folder.subfolder != nullptr ? folder.subfolder : "";
}

// The shared shape of the archive lines: name, place, subfolder, number. The number is a size for
// a removal and an error code for a failure, so each outcome's words must read it accordingly.
static void say_archive(ReportOutcome outcome, FolderLabel folder, const char* name,
                        std::uint64_t number)
{
    say_outcome(outcome, {name, place_words(folder), place_name(folder), decimal(number).text});
}

void report_removal(FolderLabel folder, const char* name, std::uint64_t size, bool dry_run)
{
    // The name is gathered only for a dry run's object. The call below still runs in JSON mode,
    // where it counts the outcome and writes nothing.
    if (dry_run && json_report)
        gather_would_remove(folder, name);
    say_archive(dry_run ? outcome_would_remove : outcome_removed, folder, name, size);
}

void report_removal_failed(FolderLabel folder, const char* name, std::uint32_t error)
{
    say_archive(outcome_removal_failed, folder, name, error);
}

void report_archive_misaddressed(FolderLabel folder, const char* name)
{
    gather_archive_passed_over();
    // There is no error code to tell here; 0 fills the fourth insert that say_archive passes.
    say_archive(outcome_archive_misaddressed, folder, name, 0);
}

void report_archive_unconfirmed(FolderLabel folder, const char* name, std::uint32_t error)
{
    say_archive(outcome_archive_unconfirmed, folder, name, error);
}

void report_later_than_now(FolderLabel folder, std::uint32_t count)
{
    gather_later_than_now(count);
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
    // The first listing decides and the second removes, so a failure of the second can follow
    // removals; the separate outcome tells the two apart.
    say_outcome(second ? outcome_folder_listing_stopped : outcome_folder_unlisted,
                {words_piece(folder.subfolder != nullptr ? WORDS_FOLDER : WORDS_THE_PRODUCT_FOLDER),
                 place_name(folder), decimal(entries).text, decimal(error).text});
}

void report_totals(const PruneTally& tally, bool dry_run)
{
    // The failure words are an empty insert when nothing failed, though the count is passed either
    // way. tally.failures must be set from reported_failures before this call, as prune_archives
    // does.
    say(dry_run ? WORDS_PRUNE_TOTALS_DRY_RUN : WORDS_PRUNE_TOTALS,
        {decimal(tally.removed).text, decimal(tally.archives_listed).text,
         decimal(tally.bytes).text, tally.failures != 0 ? words_piece(WORDS_PRUNE_FAILURES) : "",
         decimal(tally.failures).text});
}

std::uint32_t reported_failures()
{
    return failures_reported;
}

PruneStatus reported_status()
{
    // A stop outranks failures: one stop after three failures gives prune_stopped (2), not
    // prune_done_with_failures (5).
    if (stop_reported)
        return prune_stopped;
    return failures_reported != 0 ? prune_done_with_failures : prune_done;
}

int end_prune_report(PruneStatus status, const PruneTally& tally, const PruneOptions& options)
{
    if (json_report)
        write_prune_json(status, tally, options);
    return status;
}
