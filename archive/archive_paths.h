// The strings a run works with. The product folder is composed from the
// identity once; every other path is that folder, or the data folder within
// it, and one more component.
#ifndef ARCHIVE_ARCHIVE_PATHS_H
#define ARCHIVE_ARCHIVE_PATHS_H

#include "common/path_buffer.h"

// Each returns false, with `result` cleared, when the composed string would
// not fit in a PathBuffer: a cut path could name another file.

// "<profiles directory>\<user name>\Application Data\Orvel\Tessaquorin".
bool compose_product_folder(const PathBuffer& profiles_directory, const PathBuffer& user_name,
                            PathBuffer& result);
// "<folder>\*": the pattern that lists `folder`.
bool compose_search_pattern(const PathBuffer& folder, PathBuffer& result);
// "<product folder>\<subfolder name>", or the product folder itself when the
// name is empty: the folder that holds the database.
bool compose_data_folder(const PathBuffer& product_folder, const PathBuffer& subfolder_name,
                         PathBuffer& result);
// "<product folder>\<subfolder name>\user.mdb". An empty name leaves an
// empty component, two backslashes, which Windows reads as one: the rename
// is handed the path so, and its length counts both.
bool compose_database_path(const PathBuffer& product_folder, const PathBuffer& subfolder_name,
                           PathBuffer& result);
// The path of one entry of a listed folder: `search_pattern` ("...\\*") with
// `name` in place of its wildcard.
bool compose_entry_path(const PathBuffer& search_pattern, const char* name, PathBuffer& result);
// The database path less its last four characters, then the archive name
// of `stamp` less its stem, "_YYYYMMDD_HHMM.mdb": the archive lies beside
// the database. Refused too for a stamp that is no calendar moment.
bool compose_archive_path(const PathBuffer& database_path, const LocalStamp& stamp,
                          PathBuffer& result);

#endif
