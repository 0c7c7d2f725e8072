// Chooses the data subfolder whose database a run archives.
#ifndef ARCHIVE_SELECT_DATA_SUBFOLDER_H
#define ARCHIVE_SELECT_DATA_SUBFOLDER_H

#include <cstdint>

#include "common/path_buffer.h"
#include "common/plan_stops.h"

// What the listing showed, for those who ask why a folder was chosen.
struct SelectionReport {
    SelectionOutcome outcome;
    bool folder_listed;          // false: no such folder, nothing to list
    std::uint32_t entries;       // every entry delivered, "." and ".." included
    std::uint32_t qualifying;    // folders whose names do not begin with a dot
    std::uint32_t listing_error; // the platform's error when the listing or look-up failed
    PathBuffer last_name;        // the folder that sorts last, as listed
    bool last_name_cut;          // it is longer than `last_name` holds: its first 127 bytes
    PathBuffer twin_name;        // the entry Windows takes for it, when one was found
};

// Lists the folder that `search_pattern` names and leaves in `best_name` the
// greatest name, in name order, of the entries that are folders and do not
// begin with a dot: empty when none qualifies or there is no such folder.
//
// Returns false, with `best_name` cleared, when the folder that sorts last
// cannot be used exactly as listed, or when the listing failed: falling back
// to a lesser folder would archive an older database. `report`, when given,
// says which.
bool select_data_subfolder(const PathBuffer& search_pattern, PathBuffer& best_name,
                           SelectionReport* report = nullptr);

#endif
