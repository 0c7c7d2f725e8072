// Read-only looks at what a planned rename would meet.
#ifndef CHECK_RENAME_PROBE_H
#define CHECK_RENAME_PROBE_H

#include "archive/archive_plan.h"

enum DatabaseState { database_absent, database_file, database_folder, database_unreadable };

enum ArchiveNameState { archive_name_free, archive_name_taken, archive_name_unreadable };

// What the rename would be refused for, if anything: the file must let this
// account move it, and its folder take a new name.
enum RenameAccess {
    rename_access_not_tried,
    rename_access_granted,
    rename_access_held_open,        // another program holds the file without delete sharing
    rename_access_denied,           // this account may not move the file
    rename_access_file_protected,   // the file is immutable or append-only
    rename_access_mount_point,      // something is mounted on the file
    rename_access_folder_denied,    // this account may not add a name to the folder
    rename_access_folder_protected, // the folder is immutable or append-only
    rename_access_write_protected,  // a read-only medium or file system
    rename_access_file_unknown,     // the file cannot be opened for the rename: `error`
    rename_access_folder_unknown,   // the folder cannot be opened for the rename: `error`
};

struct RenameProspect {
    DatabaseState database;
    ArchiveNameState archive_name;
    RenameAccess access;
    std::uint32_t error; // the platform's error behind an unreadable or unknown answer
};

// Looks at the database and archive paths of a ready plan. Opens the
// database, if at all, for delete access, and its folder for adding an entry,
// each with full sharing only, and closes them at once: nothing is read,
// written, locked or kept.
void probe_rename(const ArchivePlan& plan, RenameProspect& prospect);

// The size of the file at `path` from its attributes, asked of the file
// itself (a listing of the host gives none); false when it cannot be had.
bool size_of_file(const char* path, std::uint64_t& size);

// The size of the database a ready plan names; false when it cannot be had.
bool database_size(const ArchivePlan& plan, std::uint64_t& size);

#endif
