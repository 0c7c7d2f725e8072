#include "prune_folder.h"

#include <cstring>

#include "common/exact_conversion.h"
#include "common/archive_name.h"
#include "archive/archive_paths.h"
#include "archive/windows_names.h"
#include "held_folder.h"
#include "platform/platform.h"

// A listed entry that may be an archive: not a folder, not a link as far as
// the listing tells, and named exactly as a run names one. `name` receives
// its name for the report.
static bool listed_archive(const WideEntry& entry, LocalStamp& stamp,
                           char (&name)[archive_name_length + 1])
{
    return !is_folder(entry.attributes) && !is_reparse_point(entry.attributes) &&
           read_wide_archive_name(entry.name.text, entry.name.length, stamp, name);
}

// One pass over a held folder's listing, and what it needs: the first of a
// folder's listings collects the stamps of its archives (and, listed once
// more, confirms each as it is listed), the last removes what they decided.
struct FolderPass {
    PruneWalk* walk;
    const HeldFolder* folder;
    FolderLabel label;
    const FolderRule* rule;     // null while deciding
    std::uint32_t from_later;   // archives stamped later than now, while deciding
    bool confirm_while_listing; // the folder's listing once more, after a refusal
    std::uint32_t unconfirmed;  // names kept but not confirmed for a failure: said when removing
};

typedef void (*EntryVisitor)(FolderPass& pass, const WideEntry& entry);

struct ListingEnd {
    bool complete;
    std::uint32_t entries;
    DWORD error; // the platform's, when not complete
};

// Lists the held folder to its end, each entry to `visit`. The product
// folder's last listing is paused at each data folder while that folder
// is pruned in a listing of its own: the data folders' names are not kept
// to be pruned after it, as the memory a run takes does not grow with
// them.
static ListingEnd list_held_folder(FolderPass& pass, HeldListing& listing, EntryVisitor visit)
{
    begin_held_listing(listing, *pass.folder);
    WideEntry entry;
    while (next_held_entry(listing, entry))
        visit(pass, entry);
    return {listing.error == 0, listing.entries, listing.error};
}

static bool is_later_than_now(const PruneWalk& walk, std::uint64_t stamp)
{
    return is_later_than_now(walk.clock_known, stamp_number(walk.now), stamp);
}

// The first listing keeps the N greatest stamps of names listed as
// archives', and those are confirmed once the listing has ended: an NTFS
// folder lists in name order, so that every archive would enter the array
// as it is listed, and confirming each then would cost a look for every
// archive. Listed once more (confirm_while_listing), each name that would
// enter the array is confirmed first, and its file takes one place only.
static void note_archive(FolderPass& pass, const WideEntry& entry)
{
    LocalStamp stamp;
    char name[archive_name_length + 1];
    if (!listed_archive(entry, stamp, name))
        return;
    NewestStamps& stamps = pass.walk->stamps;
    const std::uint64_t number = stamp_number(stamp);
    const bool would_keep = note_listed_stamp(stamps, number);
    if (is_later_than_now(*pass.walk, number)) {
        pass.from_later++;
        return;
    }
    if (!would_keep)
        return;
    if (!pass.confirm_while_listing) {
        keep_stamp(stamps, number);
        return;
    }
    OpenArchive archive;
    DWORD error = 0;
    switch (open_archive(*pass.folder, entry.name, false, true, archive, error)) {
    case archive_confirmed:
        close_archive(archive);
        keep_archive(stamps, number, archive.identity);
        return;
    case archive_not_confirmed:
        return;
    case archive_unknown:
        pass.unconfirmed++;
        return;
    }
}

// The name of the archive `stamp` stands for: only names of exactly this
// form are read as archives', so it is the name that was listed.
static bool archive_name_of(std::uint64_t stamp, WideName& name)
{
    char narrow[archive_name_length + 1];
    if (!write_archive_name(stamp_of_number(stamp), narrow))
        return false;
    for (std::size_t at = 0; at <= archive_name_length; at++)
        name.text[at] = static_cast<WCHAR>(static_cast<unsigned char>(narrow[at]));
    name.length = archive_name_length;
    return true;
}

// Confirms each stamp kept, and asks its file's identity; false at the first
// that is not an archive's, or when two are one file's. A link, a look-alike,
// an entry that cannot be opened or a second name of a kept file among the N
// would let a real archive go in its stead.
static bool confirm_kept(const HeldFolder& folder, NewestStamps& stamps)
{
    for (std::uint32_t at = 0; at < stamps.held; at++) {
        WideName name;
        OpenArchive archive;
        DWORD error = 0;
        if (!archive_name_of(stamps.heap[at].stamp, name) ||
            open_archive(folder, name, false, true, archive, error) != archive_confirmed)
            return false;
        close_archive(archive);
        stamps.heap[at].identity = archive.identity;
    }
    return !kept_share_a_file(stamps);
}

// A folder's listing decides what goes from it: the stamps kept by the
// first are confirmed after it, and on the first refusal the folder is
// listed once more, each name that would be kept confirmed as it is listed.
static bool decide(PruneWalk& walk, const HeldFolder& folder, FolderLabel label,
                   HeldListing& listing, FolderRule& rule, ListingEnd& end,
                   std::uint32_t& unconfirmed)
{
    FolderPass pass = {&walk, &folder, label, nullptr, 0, false, 0};
    for (;;) {
        begin_newest_stamps(walk.stamps, walk.options.keep);
        pass.from_later = 0;
        end = list_held_folder(pass, listing, note_archive);
        if (!end.complete) {
            walk.tally.archives_listed += walk.stamps.seen;
            return false;
        }
        if (pass.confirm_while_listing || confirm_kept(folder, walk.stamps))
            break;
        pass.confirm_while_listing = true;
    }
    walk.tally.archives_listed += walk.stamps.seen;
    if (pass.from_later != 0)
        report_later_than_now(label, pass.from_later);
    unconfirmed = pass.unconfirmed;
    rule = rule_of(walk.stamps, walk.by_age, walk.clock_known, walk.now, walk.options.max_age_days);
    return true;
}

// Whether the dry run's archive `archive`, open and of several names, is
// the last of its file's names the run would remove.
static bool is_last_name_would_remove(PruneWalk& walk, OpenArchive& archive)
{
    DWORD error = 0;
    if (!ask_archive_identity(archive, error))
        return false;
    for (std::uint32_t at = 0; at < walk.linked_held; at++) {
        NamesWouldRemove& file = walk.linked_would_remove[at];
        if (is_same_file(file.identity, archive.identity))
            return ++file.names == archive.links;
    }
    if (walk.linked_held == names_would_remove_room)
        return false;
    walk.linked_would_remove[walk.linked_held++] = {archive.identity, 1};
    return false;
}

// One archive the rule lets go: opened and confirmed again, then removed
// through the handle that confirmed it (or, in a dry run, only said). The
// file removed is the one confirmed, whatever its name came to mean since.
static void remove_archive(FolderPass& pass, const WideEntry& entry, const char* name)
{
    PruneWalk& walk = *pass.walk;
    OpenArchive archive;
    DWORD error = 0;
    switch (open_archive(*pass.folder, entry.name, !walk.options.dry_run, false, archive, error)) {
    case archive_confirmed:
        break;
    case archive_not_confirmed:
        report_archive_misaddressed(pass.label, name);
        return;
    case archive_unknown:
        report_archive_unconfirmed(pass.label, name, error);
        return;
    }
    // Windows refuses to remove a read-only file: said alike by a dry run.
    if (archive.read_only) {
        close_archive(archive);
        report_removal_failed(pass.label, name, ERROR_ACCESS_DENIED);
        return;
    }
    const std::uint64_t size = archive.size;
    // A name whose file keeps another frees nothing.
    const bool last_name =
        archive.links <= 1 || (walk.options.dry_run && is_last_name_would_remove(walk, archive));
    if (walk.options.dry_run) {
        close_archive(archive);
    } else if (!remove_open_archive(archive, error)) {
        report_removal_failed(pass.label, name, error);
        return;
    }
    report_removal(pass.label, name, size, walk.options.dry_run);
    walk.tally.removed++;
    if (last_name)
        walk.tally.bytes += size;
}

// The last listing of a folder removes what the ones before decided. An
// archive made meanwhile (the tool at the same logon) is newer than every
// stamp seen, and stays. Whether a listing shows an entry removed under it
// is left open by both platforms: each removal confirms its entry first.
//
// A name kept while deciding that could not be confirmed for a failure (its
// own path not asked, an opening refused) took no place and is said here,
// once, with the others it stays beside: looked at again, and said if it
// still fails.
static void remove_decided(FolderPass& pass, const WideEntry& entry)
{
    LocalStamp stamp;
    char name[archive_name_length + 1];
    if (!listed_archive(entry, stamp, name))
        return;
    if (is_to_remove(*pass.rule, stamp)) {
        remove_archive(pass, entry, name);
        return;
    }
    if (pass.unconfirmed == 0 || is_later_than_now(*pass.walk, stamp_number(stamp)))
        return;
    OpenArchive archive;
    DWORD error = 0;
    if (open_archive(*pass.folder, entry.name, false, false, archive, error) == archive_unknown)
        report_archive_unconfirmed(pass.label, name, error);
    close_archive(archive);
}

// Listings of the product folder and of the data folder pruned in it, each
// with its own 64 KiB of entries: static, as a run needs one of each.
static HeldListing product_listing;
static HeldListing data_listing;

// Room for a data folder's name as a report shows it when it has no exact
// ANSI form, well within the line's room (line_piece_room): each character
// the code page lacks marked as its UTF-16 units' escapes, six bytes a unit,
// as the check marks one, and the name cut, with "..." said, where it would
// not fit.
constexpr std::size_t shown_name_room = 400;

// Whether a run could name the archives of the data folder `name`: their
// paths composed as a run composes them, every archive name of one length.
static bool archive_paths_fit(const PathBuffer& product_folder, const char* name)
{
    static const LocalStamp any_moment = {2024, 1, 1, 0, 0};
    PathBuffer subfolder;
    PathBuffer database;
    PathBuffer archive;
    return copy_into_path_buffer(subfolder, name) &&
           compose_database_path(product_folder, subfolder, database) &&
           compose_archive_path(database, any_moment, archive);
}

static void prune_data_folder(PruneWalk& walk, const HeldFolder& product, const WideEntry& entry)
{
    char ansi[4 * 256];
    if (convert_exactly(CP_ACP, entry.name.text, -1, ansi, static_cast<int>(sizeof ansi)) <= 0) {
        // The tool, which names folders in the ANSI code page, never acts
        // there: the folder is no data folder of its.
        char shown[shown_name_room];
        to_ansi_marked_or_cut(entry.name.text, shown, sizeof shown);
        report_folder_passed_over(shown, folder_no_ansi_form);
        return;
    }
    // A link or junction may lead anywhere.
    if (is_reparse_point(entry.attributes)) {
        report_folder_passed_over(ansi, folder_reparse_point);
        return;
    }
    // Opened relative to the product folder, the name is taken literally,
    // where a run of the tool, which opens by path, would reach another.
    if (!is_addressable_name(ansi) || is_device_name(entry.name.text, entry.name.length)) {
        report_folder_passed_over(ansi, folder_unaddressable);
        return;
    }
    // Its archives' paths must be ones a run could name, or they could not
    // be named: said once for the folder.
    if (!archive_paths_fit(*walk.product_folder, ansi)) {
        report_folder_passed_over(ansi, folder_path_too_long);
        return;
    }
    HeldFolder folder;
    DWORD error = 0;
    switch (hold_data_folder(product, entry.name, folder, error)) {
    case hold_held:
        break;
    case hold_not_a_folder:
        report_folder_passed_over(ansi, folder_reparse_point);
        return;
    case hold_missing:
    case hold_misaddressed:
        report_folder_passed_over(ansi, folder_misaddressed);
        return;
    case hold_failed:
        report_folder_look_up_failed(ansi, error);
        return;
    }
    const FolderLabel label = {ansi};
    FolderRule rule;
    ListingEnd end;
    std::uint32_t unconfirmed = 0;
    if (!decide(walk, folder, label, data_listing, rule, end, unconfirmed)) {
        report_listing_failed(label, false, end.entries, end.error);
    } else if (rule.keep_from != 0 || rule.by_age || unconfirmed != 0) {
        FolderPass pass = {&walk, &folder, label, &rule, 0, false, unconfirmed};
        end = list_held_folder(pass, data_listing, remove_decided);
        if (!end.complete) {
            report_listing_failed(label, true, end.entries, end.error);
        }
    }
    release_folder(folder);
}

// The product folder's last listing: its own archives, and each data
// folder in turn.
static void remove_decided_or_descend(FolderPass& pass, const WideEntry& entry)
{
    if (entry.name.text[0] == '.')
        return;
    if (is_folder(entry.attributes))
        prune_data_folder(*pass.walk, *pass.folder, entry);
    else
        remove_decided(pass, entry);
}

ProductFolderEnd prune_product_folder(PruneWalk& walk, const PathBuffer& product_folder,
                                      std::uint32_t& entries, std::uint32_t& error)
{
    entries = 0;
    walk.product_folder = &product_folder;
    HeldFolder product;
    DWORD held_error = 0;
    switch (hold_product_folder(product_folder, product, held_error)) {
    case hold_held:
        break;
    case hold_missing:
    case hold_not_a_folder:
        return product_folder_missing;
    case hold_misaddressed:
    case hold_failed:
        error = held_error;
        return product_folder_unlisted;
    }
    const FolderLabel label = {nullptr};
    FolderRule rule;
    ListingEnd end;
    std::uint32_t unconfirmed = 0;
    if (!decide(walk, product, label, product_listing, rule, end, unconfirmed)) {
        entries = end.entries;
        error = end.error;
        release_folder(product);
        return product_folder_unlisted;
    }
    FolderPass pass = {&walk, &product, label, &rule, 0, false, unconfirmed};
    end = list_held_folder(pass, product_listing, remove_decided_or_descend);
    if (!end.complete) {
        report_listing_failed(label, true, end.entries, end.error);
    }
    release_folder(product);
    return product_folder_walked;
}
