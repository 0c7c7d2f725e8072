// What the prune program says: one line per archive removed (or that a dry
// run would remove), one per failure or passed-over entry, the counts last.
// The windowless program says nothing and keeps the same counts.
#ifndef PRUNE_PRUNE_REPORT_H
#define PRUNE_PRUNE_REPORT_H

#include <cstdint>

#include "archive/archive_plan.h"
#include "common/front_end.h"
#include "prune_options.h"

// The prune program's exit statuses, for scripts and management tools.
enum PruneStatus {
    prune_done = 0,
    prune_stopped = 2, // nothing removed: identity, or the product folder's listing
    prune_usage_error = 3,
    prune_output_lost = output_lost_status, // the report, help or version could not all be written
    prune_done_with_failures = 5,           // some removal or folder listing failed
};

struct PruneTally {
    std::uint32_t archives_listed; // by the first listing of each folder
    std::uint32_t removed;         // or, in a dry run, that would be
    std::uint64_t bytes;           // their sizes together
    std::uint32_t failures;        // removals and listings that failed
};

// `silent`: the windowless program, which writes nothing whatever happens.
// `json`: one JSON object at the end (end_prune_report) instead of lines.
// `english`: --english, the lines in English.
void begin_prune_report(bool silent, bool json, bool english);

// Where an entry lies, for the lines: a data subfolder's name, or none for
// the product folder itself.
struct FolderLabel {
    const char* subfolder; // nullptr: the product folder
};

// The argument refused and the usage line, on standard error.
void report_usage(const UsageRefusal& refusal);
void report_help();
void report_version();
void report_stop(const ArchivePlan& plan);
void report_product_folder_unlisted(const ArchivePlan& plan, std::uint32_t entries,
                                    std::uint32_t error);
void report_no_product_folder(const ArchivePlan& plan);
void report_age_without_clock();
// Another prune of this user held the turn past the wait, or the turn could
// not be had: nothing listed, nothing removed.
void report_other_prune_running(std::uint32_t seconds);
void report_turn_unavailable(std::uint32_t error);

void report_removal(FolderLabel folder, const char* name, std::uint64_t size, bool dry_run);
void report_removal_failed(FolderLabel folder, const char* name, std::uint32_t error);
void report_archive_misaddressed(FolderLabel folder, const char* name);
// An entry named like an archive the rule lets go, which could not be
// opened or asked what it is: it is not removed.
void report_archive_unconfirmed(FolderLabel folder, const char* name, std::uint32_t error);
// Archives stamped later than now in one folder: kept, and none of the N.
void report_later_than_now(FolderLabel folder, std::uint32_t count);

enum FolderPassedOver {
    folder_unaddressable, // Windows reads its name as another
    folder_reparse_point, // a link, junction or mount point: it may lead anywhere
    folder_misaddressed,  // looked up by its name, another entry or none
    folder_path_too_long, // its archives' paths would be longer than 127 bytes
    folder_no_ansi_form,  // its name has no exact form in the ANSI code page
};
void report_folder_passed_over(const char* name, FolderPassedOver why);
void report_folder_look_up_failed(const char* name, std::uint32_t error);

// `second`: the listing that removes failed, after the first had decided.
void report_listing_failed(FolderLabel folder, bool second, std::uint32_t entries,
                           std::uint32_t error);

void report_totals(const PruneTally& tally, bool dry_run);

// The outcomes reported so far that failed, and the run's status as their
// rows in the table of outcomes make it: stopped where one stopped the run,
// else done, with failures where one failed.
std::uint32_t reported_failures();
PruneStatus reported_status();

// The run's status; writes the JSON object of a JSON report.
int end_prune_report(PruneStatus status, const PruneTally& tally, const PruneOptions& options);

#endif
