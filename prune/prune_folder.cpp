#include "prune_folder.h"

#include <cstring>

#include "common/exact_conversion.h"
#include "common/archive_name.h"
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

// Stamps whose names, kept by a first listing, were found to be no archive:
// the folder is listed again without them. A few suffice: each is an entry
// named like one of the N newest archives that is none.
struct RefusedStamps {
    std::uint64_t stamps[64];
    std::uint32_t count;
};

// One pass over a held folder's listing, and what it needs: the first of a
// folder's two only collects the stamps of its archives, the second removes
// what the first decided.
struct FolderPass {
    PruneWalk* walk;
    const HeldFolder* folder;
    FolderLabel label;
    const FolderRule* rule;   // null in the first pass
    std::uint32_t from_later; // archives stamped later than now, in the first pass
    const RefusedStamps* refused;
    bool confirm_while_listing; // once the refused stamps fill their room
};

typedef void (*EntryVisitor)(FolderPass& pass, const WideEntry& entry);

struct ListingEnd {
    bool complete;
    std::uint32_t entries;
    DWORD error; // the platform's, when not complete
};

// Lists the held folder to its end, each entry to `visit`. The product
// folder's second listing is paused at each data folder while that folder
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

// Whether a stamp is one the clock has not reached: a clock that was wrong
// once, or another zone. Such an archive takes no place, or the archives
// made from now on would go in its stead, this logon's among them; and it
// never goes. With a clock that gives no date, every stamp counts.
static bool is_later_than_now(const PruneWalk& walk, std::uint64_t stamp)
{
    return walk.clock_known && stamp > stamp_number(walk.now);
}

static bool is_refused(const RefusedStamps& refused, std::uint64_t stamp)
{
    for (std::uint32_t at = 0; at < refused.count; at++) {
        if (refused.stamps[at] == stamp)
            return true;
    }
    return false;
}

// Whether the entry of `name` in the held folder is an archive.
static bool is_confirmed(const HeldFolder& folder, const WideName& name)
{
    OpenArchive archive;
    DWORD error = 0;
    if (open_archive(folder, name, false, archive, error) != archive_confirmed)
        return false;
    close_archive(archive);
    return true;
}

// The first listing keeps the N greatest stamps of names listed as
// archives', and those are confirmed once the listing has ended: an NTFS
// folder lists in name order, so that every archive would enter the array
// as it is listed, and confirming each then would cost a look for every
// archive.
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
    if (!would_keep || is_refused(*pass.refused, number))
        return;
    if (pass.confirm_while_listing && !is_confirmed(*pass.folder, entry.name))
        return;
    keep_stamp(stamps, number);
}

// The name of the archive `stamp` stands for: only names of exactly this
// form are read as archives', so it is the name that was listed.
static void archive_name_of(std::uint64_t stamp, WideName& name)
{
    static const char form[] = "user_YYYYMMDD_HHMM.mdb";
    static const int digit_at[] = {17, 16, 15, 14, 12, 11, 10, 9, 8, 7, 6, 5};
    for (std::size_t at = 0; at < archive_name_length; at++)
        name.text[at] = static_cast<WCHAR>(form[at]);
    for (int at : digit_at) {
        name.text[at] = static_cast<WCHAR>('0' + stamp % 10);
        stamp /= 10;
    }
    name.text[archive_name_length] = 0;
    name.length = archive_name_length;
}

// Confirms each stamp kept; false, with those that are not archives'
// refused, when any is not. A link, a look-alike or an entry that cannot be
// opened among the N kept would let a real archive go in its stead.
static bool confirm_kept(const HeldFolder& folder, const NewestStamps& stamps,
                         RefusedStamps& refused)
{
    bool all = true;
    for (std::uint32_t at = 0; at < stamps.held; at++) {
        WideName name;
        archive_name_of(stamps.heap[at], name);
        if (is_confirmed(folder, name))
            continue;
        all = false;
        if (refused.count < sizeof refused.stamps / sizeof refused.stamps[0])
            refused.stamps[refused.count++] = stamps.heap[at];
    }
    return all;
}

// The first listing of a folder decides what goes from it: listed again
// without the stamps found to be no archive's, until every stamp kept is an
// archive's; once the refused stamps fill their room, each is confirmed as
// it is listed.
static bool decide(PruneWalk& walk, const HeldFolder& folder, FolderLabel label,
                   HeldListing& listing, FolderRule& rule, ListingEnd& end)
{
    RefusedStamps refused;
    refused.count = 0;
    FolderPass pass = {&walk, &folder, label, nullptr, 0, &refused, false};
    for (;;) {
        begin_newest_stamps(walk.stamps, walk.options.keep);
        pass.from_later = 0;
        pass.confirm_while_listing =
            refused.count == sizeof refused.stamps / sizeof refused.stamps[0];
        end = list_held_folder(pass, listing, note_archive);
        if (!end.complete) {
            walk.tally.archives_listed += walk.stamps.seen;
            return false;
        }
        if (pass.confirm_while_listing || confirm_kept(folder, walk.stamps, refused))
            break;
    }
    walk.tally.archives_listed += walk.stamps.seen;
    if (pass.from_later != 0)
        report_later_than_now(label, pass.from_later);
    rule = rule_of(walk.stamps, walk.by_age, walk.clock_known, walk.now, walk.options.max_age_days);
    return true;
}

// One archive the rule lets go: opened and confirmed again, then removed
// through the handle that confirmed it (or, in a dry run, only said). The
// file removed is the one confirmed, whatever its name came to mean since.
static void remove_archive(FolderPass& pass, const WideEntry& entry, const char* name)
{
    PruneWalk& walk = *pass.walk;
    OpenArchive archive;
    DWORD error = 0;
    switch (open_archive(*pass.folder, entry.name, !walk.options.dry_run, archive, error)) {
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
    if (walk.options.dry_run) {
        close_archive(archive);
    } else if (!remove_open_archive(archive, error)) {
        report_removal_failed(pass.label, name, error);
        return;
    }
    report_removal(pass.label, name, size, walk.options.dry_run);
    walk.tally.removed++;
    walk.tally.bytes += size;
}

// The second listing of a folder removes what the first decided. An archive
// made between the two (the tool at the same logon) is newer than every
// stamp seen, and stays. Whether a listing shows an entry removed under it
// is left open by both platforms: each removal confirms its entry first.
static void remove_decided(FolderPass& pass, const WideEntry& entry)
{
    LocalStamp stamp;
    char name[archive_name_length + 1];
    if (listed_archive(entry, stamp, name) && is_to_remove(*pass.rule, stamp))
        remove_archive(pass, entry, name);
}

// Listings of the product folder and of the data folder pruned in it, each
// with its own 64 KiB of entries: static, as a run needs one of each.
static HeldListing product_listing;
static HeldListing data_listing;

// A data folder's name as a report shows it when it has no exact ANSI
// form: the code page's default character in place of each it lacks.
static void shown_name_of(const WideName& name, PathBuffer& shown)
{
    clear_path_buffer(shown);
    const int room = static_cast<int>(sizeof shown.text - 1);
    if (GetACP() == CP_UTF8 || WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, name.text, -1,
                                                   shown.text, room, nullptr, nullptr) <= 0)
        copy_into_path_buffer(shown, "?");
}

static void prune_data_folder(PruneWalk& walk, const HeldFolder& product, const WideEntry& entry)
{
    char ansi[4 * 256];
    if (convert_exactly(CP_ACP, entry.name.text, -1, ansi, static_cast<int>(sizeof ansi)) <= 0) {
        // The tool, which names folders in the ANSI code page, never acts
        // there: the folder is no data folder of its.
        PathBuffer shown;
        shown_name_of(entry.name, shown);
        report_folder_passed_over(shown.text, folder_no_ansi_form);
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
    // The longest archive name must fit below it too, or its archives could
    // not be named: said once for the folder.
    if (walk.product_path_length + 1 + std::strlen(ansi) + 1 + archive_name_length >=
        path_buffer_size) {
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
    if (!decide(walk, folder, label, data_listing, rule, end)) {
        report_listing_failed(label, false, end.entries, end.error);
    } else if (rule.keep_from != 0 || rule.by_age) {
        FolderPass pass = {&walk, &folder, label, &rule, 0, nullptr, false};
        end = list_held_folder(pass, data_listing, remove_decided);
        if (!end.complete) {
            report_listing_failed(label, true, end.entries, end.error);
        }
    }
    release_folder(folder);
}

// The product folder's second listing: its own archives, and each data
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
    walk.product_path_length = std::strlen(product_folder.text);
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
    if (!decide(walk, product, label, product_listing, rule, end)) {
        entries = end.entries;
        error = end.error;
        release_folder(product);
        return product_folder_unlisted;
    }
    FolderPass pass = {&walk, &product, label, &rule, 0, nullptr, false};
    end = list_held_folder(pass, product_listing, remove_decided_or_descend);
    if (!end.complete) {
        report_listing_failed(label, true, end.entries, end.error);
    }
    release_folder(product);
    return product_folder_walked;
}
