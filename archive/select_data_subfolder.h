// Chooses the data subfolder whose database a run archives.
#ifndef ARCHIVE_SELECT_DATA_SUBFOLDER_H
#define ARCHIVE_SELECT_DATA_SUBFOLDER_H

#include "path_buffer.h"

// Lists the folder that `search_pattern` names and leaves in `best_name` the
// greatest name, in name order, of the entries that are folders and do not
// begin with a dot: empty when none qualifies or the folder cannot be listed.
//
// Returns false, with `best_name` cleared, when the folder that sorts last
// cannot be addressed: its name does not fit in a PathBuffer, or it holds a
// backslash and so would read as more than one folder. Falling back to a
// lesser folder would archive an older database.
bool select_data_subfolder(const PathBuffer& search_pattern, PathBuffer& best_name);

#endif
