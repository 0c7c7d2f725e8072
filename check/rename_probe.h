// Read-only looks at what a planned rename would meet.
#ifndef CHECK_RENAME_PROBE_H
#define CHECK_RENAME_PROBE_H

#include "archive/archive_plan.h"

enum DatabaseState { database_absent, database_file, database_folder, database_unreadable };

enum ArchiveNameState { archive_name_free, archive_name_taken, archive_name_unreadable };

enum DeleteAccess {
    delete_access_not_tried,
    delete_access_granted,
    delete_access_held_open, // another program holds the file without delete sharing
    delete_access_denied,
    delete_access_unknown,
};

struct RenameProspect {
    DatabaseState database;
    ArchiveNameState archive_name;
    DeleteAccess access;
    std::uint32_t error; // the platform's error behind an unreadable or unknown answer
};

// Looks at the database and archive paths of a ready plan. Opens the database,
// if at all, for delete access with full sharing only, and closes it at once:
// nothing is read, written, locked or kept.
void probe_rename(const ArchivePlan& plan, RenameProspect& prospect);

#endif
