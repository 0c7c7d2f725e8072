// The prune program's report for scripts: one JSON object on one line,
// written at the end from what the report gathered on the way
// (docs/retention.md names each field).
#ifndef PRUNE_PRUNE_JSON_H
#define PRUNE_PRUNE_JSON_H

#include <cstdint>

#include "common/outcome_table.h"
#include "prune_options.h"
#include "prune_report.h"

// Forgets what an earlier run gathered.
void begin_prune_json();

// What the lines would have said, gathered instead.
void gather_stop(ReportOutcome outcome);
void gather_age_not_applied();
void gather_folder_passed_over();
void gather_archive_passed_over();
void gather_later_than_now(std::uint32_t count);
// A dry run's archive, by its path below the product folder: listed as far
// as the object has room.
void gather_would_remove(FolderLabel folder, const char* name);

// Writes the object; false when it could not be written.
bool write_prune_json(PruneStatus status, const PruneTally& tally, const PruneOptions& options);

#endif
