// The three strings a run works with, each from a fixed template.
#ifndef ARCHIVE_ARCHIVE_PATHS_H
#define ARCHIVE_ARCHIVE_PATHS_H

#include "path_buffer.h"

// Each returns false, with `result` cleared, when the composed string would
// not fit in a PathBuffer: a cut path could name another file.
bool compose_search_pattern(const PathBuffer& profiles_directory, const PathBuffer& user_name,
                            PathBuffer& result);
bool compose_database_path(const PathBuffer& profiles_directory, const PathBuffer& user_name,
                           const PathBuffer& subfolder_name, PathBuffer& result);
// The path of one entry of a listed folder: `search_pattern` ("...\\*") with
// `name` in place of its wildcard.
bool compose_entry_path(const PathBuffer& search_pattern, const char* name, PathBuffer& result);
bool compose_archive_path(const PathBuffer& database_path, const LocalStamp& stamp,
                          PathBuffer& result);

// Whether `stamp` is a moment of the calendar an archive name can carry: a
// year of four digits, a month, a day of that month, an hour and a minute.
bool is_calendar_stamp(const LocalStamp& stamp);

#endif
