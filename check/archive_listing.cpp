#include "archive_listing.h"

#include <cstring>

#include "common/ansi_listing.h"
#include "common/archive_name.h"
#include "common/exact_look_up.h"
#include "archive/archive_paths.h"
#include "common/name_order.h"
#include "platform/platform.h"
#include "rename_probe.h"

// The archive's size, asked of the archive itself.
static bool size_of(const PathBuffer& pattern, const char* name, std::uint64_t& size)
{
    PathBuffer path;
    return compose_entry_path(pattern, name, path) && size_of_file(path.text, size);
}

static void count_entry(const PathBuffer& pattern, const WIN32_FIND_DATAA& entry,
                        ArchiveListing& listing)
{
    LocalStamp stamp;
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
        !read_archive_name(entry.cFileName, stamp))
        return;
    listing.count++;
    std::uint64_t size = 0;
    if (size_of(pattern, entry.cFileName, size))
        listing.bytes += size;
    else
        listing.unsized++;
    // Names of one length and form: the names' order is time order.
    if (compare_names(entry.cFileName, listing.newest) > 0) {
        std::memcpy(listing.newest, entry.cFileName, archive_name_length + 1);
        listing.newest_stamp = stamp;
    }
}

void list_archives(const ArchivePlan& plan, ArchiveListing& listing)
{
    std::memset(&listing, 0, sizeof listing);
    PathBuffer pattern;
    if (plan.database_path.text[0] == '\0' || !plan.selection.folder_listed ||
        !compose_search_pattern(plan.data_folder, pattern))
        return;
    listing.looked = true;

    AnsiListing files;
    if (!begin_ansi_listing(files, pattern.text)) {
        listing.error = files.error;
        listing.complete = is_missing(files.error);
        return;
    }
    while (const WIN32_FIND_DATAA* entry = next_ansi_entry(files))
        count_entry(pattern, *entry, listing);
    listing.error = files.error;
    listing.complete = files.error == 0;
}
