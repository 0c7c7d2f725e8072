// The walk: the product folder and each qualifying data subfolder, each held
// open while it is listed to decide (once, or once more when a name kept is
// refused) and once more to remove.
#ifndef PRUNE_PRUNE_FOLDER_H
#define PRUNE_PRUNE_FOLDER_H

#include <cstddef>
#include <cstdint>

#include "common/path_buffer.h"
#include "prune_options.h"
#include "prune_report.h"
#include "retention_rule.h"

// A dry run removes nothing, so that each name of a file with several
// still finds all of them: the file's bytes count as freed at the last of
// its names the run would remove, as a real run counts them at the removal
// that leaves it none. The files of several names it would remove, in
// fixed memory; past the room, such a file counts as freeing nothing.
struct NamesWouldRemove {
    FileIdentity identity;
    std::uint32_t names; // of the file, the run would remove so far
};
constexpr std::uint32_t names_would_remove_room = 1024;

// What every folder of one run shares: the options, the clock, the one
// array of kept stamps (each folder's, in turn) and the counts.
struct PruneWalk {
    PruneOptions options;
    bool clock_known; // `now` is a calendar moment
    bool by_age;      // --max-age given, and the clock known
    LocalStamp now;
    const PathBuffer* product_folder; // as the plan composed it
    NewestStamps stamps;
    PruneTally tally;
    NamesWouldRemove linked_would_remove[names_would_remove_room];
    std::uint32_t linked_held;
};

enum ProductFolderEnd {
    product_folder_walked,  // listed to its end to decide and to remove; failures below are counted
    product_folder_missing, // nothing to do
    product_folder_unlisted, // not held, or its first listing failed: nothing removed anywhere
};

// Prunes the product folder at `product_folder` and its data subfolders.
// Nothing is removed before the product folder's listings that decide have
// ended, and nothing in any folder before that folder's own have: a listing
// cut short may hide newer archives. `entries` and `error` say how
// far a failed first listing came.
ProductFolderEnd prune_product_folder(PruneWalk& walk, const PathBuffer& product_folder,
                                      std::uint32_t& entries, std::uint32_t& error);

#endif
