// Everything a run decides before its one act, the rename. The tool acts on
// the plan; the check only reports it, so the two cannot disagree.
#ifndef ARCHIVE_ARCHIVE_PLAN_H
#define ARCHIVE_ARCHIVE_PLAN_H

#include "common/path_buffer.h"
#include "common/plan_stops.h"
#include "select_data_subfolder.h"

struct ArchivePlan {
    PathBuffer profiles_directory;
    PathBuffer user_name;
    PathBuffer product_folder; // "<profiles>\<user>\Application Data\Orvel\Tessaquorin"
    PathBuffer search_pattern; // "<product folder>\*"
    PathBuffer subfolder_name; // empty: none qualifies
    PathBuffer data_folder;    // the chosen subfolder, or the product folder itself
    PathBuffer database_path;  // "<product folder>\<subfolder name>\user.mdb", as renamed
    PathBuffer archive_path;   // beside the database
    LocalStamp stamp;
    SelectionReport selection;
    PlanOutcome outcome;
};

// The run's first steps, alone: identity, product folder and its search
// pattern. Clears the plan first; `outcome` is plan_ready when the product
// folder can be listed, and every field after the search pattern stays
// cleared. For programs that work in the product folder without choosing.
void plan_product_folder(ArchivePlan& plan);

// The run's steps up to the rename, in the run's order: those of
// plan_product_folder, then subfolder, data folder and database path, local
// time, archive path. Stops at the first step that cannot be done safely;
// the fields after it stay cleared.
void plan_archive(ArchivePlan& plan);

// The local time now, to the minute, as an archive's name carries it; not
// necessarily a calendar moment (is_calendar_stamp says).
void read_local_stamp(LocalStamp& stamp);

#endif
