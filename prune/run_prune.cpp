#include "run_prune.h"

#include <cstring>

#include "archive/archive_paths.h"
#include "archive/archive_plan.h"
#include "common/archive_name.h"
#include "common/front_end.h"
#include "platform/platform.h"
#include "one_prune_at_a_time.h"
#include "prune_folder.h"

// Static: the kept stamps and their files' identities are some 312 KiB,
// more than a run need ask of its stack.
static PruneWalk walk;

// What the run meets is reported as it comes; its status is read from
// the report afterwards (reported_status).
static void prune_archives(const ArchivePlan& plan)
{
    // The clock, read once for every folder: stamps it has not reached
    // take no place, and the age rule counts from it.
    read_local_stamp(walk.now);
    walk.clock_known = is_calendar_stamp(walk.now);
    walk.by_age = walk.options.max_age_days != 0 && walk.clock_known;
    if (walk.options.max_age_days != 0 && !walk.clock_known)
        report_age_without_clock();
    if (walk.by_age)
        begin_age_rule();
    std::uint32_t entries = 0;
    std::uint32_t error = 0;
    switch (prune_product_folder(walk, plan.product_folder, entries, error)) {
    case product_folder_walked:
        break;
    case product_folder_missing:
        report_no_product_folder(plan);
        break;
    case product_folder_unlisted:
        report_product_folder_unlisted(plan, entries, error);
        return;
    }
    walk.tally.failures = reported_failures();
    report_totals(walk.tally, walk.options.dry_run);
}

// The plan, then the user's turn, then the prune: a second prune of the
// same user waits for the first, and lists what the first left.
static void plan_and_prune()
{
    ArchivePlan plan;
    plan_product_folder(plan);
    if (plan.outcome != plan_ready) {
        report_stop(plan);
        return;
    }
    TurnHeld turn;
    DWORD error = 0;
    switch (take_prune_turn(plan.user_name, turn, error)) {
    case turn_taken:
        prune_archives(plan);
        break;
    case turn_not_come:
        report_other_prune_running(other_prune_wait_seconds);
        break;
    case turn_unavailable:
        report_turn_unavailable(error);
        break;
    }
    end_prune_turn(turn);
}

static const char prune_program[] = "archive-user-db-prune";

int run_prune(int argc, const char* const* argv, PruneOutput output)
{
    ProgramArguments arguments;
    read_arguments(argc, argv, arguments);
    return run_prune_read(arguments, output);
}

int run_prune_read(const ProgramArguments& arguments, PruneOutput output)
{
    std::memset(&walk, 0, sizeof walk);
    walk.options = read_prune_options(arguments.argc, arguments.argv);
    begin_prune_report(output == prune_windowless, walk.options.json, walk.options.english);
    switch (walk.options.request) {
    case prune_request_run:
        break;
    case prune_request_help:
        report_help();
        return unless_output_lost(prune_done, prune_program);
    case prune_request_version:
        report_version();
        return unless_output_lost(prune_done, prune_program);
    case prune_request_usage_error:
        report_usage(walk.options.refusal);
        return prune_usage_error;
    }
    plan_and_prune();
    return unless_output_lost(end_prune_report(reported_status(), walk.tally, walk.options),
                              prune_program);
}
