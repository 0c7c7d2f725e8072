#include "prune_folder.h"

#include <cstring>

#include "common/archive_name.h"
#include "archive/archive_paths.h"
#include "common/exact_look_up.h"
#include "archive/windows_names.h"
#include "platform/platform.h"

static bool is_folder(DWORD attributes)
{
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

static bool is_reparse_point(DWORD attributes)
{
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// A listed entry that may be an archive: not a folder, not a link as far as
// the listing tells, and named exactly as a run names one.
static bool listed_archive(WIN32_FIND_DATAA& entry, LocalStamp& stamp)
{
    return !is_folder(entry.dwFileAttributes) && !is_reparse_point(entry.dwFileAttributes) &&
           read_archive_name(name_of(entry), stamp);
}

struct ListingEnd {
    bool complete;
    std::uint32_t entries;
    DWORD error; // the platform's, when not complete
};

// One pass over a folder's listing: the first only collects the stamps of
// its archives (`rule` is null), the second removes what the first decided.
struct FolderPass {
    PruneWalk* walk;
    const PathBuffer* pattern;
    FolderLabel folder;
    const FolderRule* rule;
    bool subfolders; // the product folder's second pass also walks them
};

// Lists the folder to its end, each entry to the pass.
static ListingEnd list_folder(const FolderPass& pass);

// Whether `path`, looked up by itself, finds exactly the listed entry: one
// entry, of the kind wanted, no reparse point, named byte for byte `name`.
// Windows' look-up reads a name as the listing did not: a look-alike listed
// as "user_20240101_0000.mdb" finds "USER_20240101_0000.MDB" beside it, and
// a removal by the listed name would remove that.
static ExactLookUp look_up_listed(const PathBuffer& path, const char* name, bool folder,
                                  DWORD& error)
{
    DWORD attributes = 0;
    const ExactLookUp found = look_up_exactly(path, name, attributes, error);
    if (found == look_up_exact && (is_folder(attributes) != folder || is_reparse_point(attributes)))
        return look_up_other;
    return found;
}

enum ArchiveCheck { archive_confirmed, archive_not_confirmed, archive_unknown };

// Whether `name`, listed in the folder, is an archive: its own look-up finds
// exactly that entry, and its own attributes, asked of the name itself (the
// host's look-up follows a link), show a plain file. `data` is filled when
// confirmed, `error` when the answer is not known.
static ArchiveCheck confirm_archive(const PathBuffer& path, const char* name,
                                    WIN32_FILE_ATTRIBUTE_DATA& data, DWORD& error)
{
    switch (look_up_listed(path, name, false, error)) {
    case look_up_exact:
        break;
    case look_up_other:
        return archive_not_confirmed;
    case look_up_failed:
        return archive_unknown;
    }
    if (!GetFileAttributesExA(path.text, GetFileExInfoStandard, &data)) {
        error = GetLastError();
        return archive_unknown;
    }
    if (is_folder(data.dwFileAttributes) || is_reparse_point(data.dwFileAttributes))
        return archive_not_confirmed;
    return archive_confirmed;
}

// One archive the rule lets go: confirmed again, then removed (or, in a dry
// run, only said).
//
// Race: between the look-up and DeleteFileA another process of this account
// could put a folder or link in the name's place; DeleteFileA removes no
// folder, and a link it would remove is itself, never its target, on Windows.
static void remove_archive(PruneWalk& walk, const PathBuffer& pattern, FolderLabel folder,
                           const char* name)
{
    PathBuffer path;
    if (!compose_entry_path(pattern, name, path)) {
        report_archive_path_too_long(folder, name);
        walk.tally.failures++;
        return;
    }
    WIN32_FILE_ATTRIBUTE_DATA data;
    DWORD error = 0;
    switch (confirm_archive(path, name, data, error)) {
    case archive_confirmed:
        break;
    case archive_not_confirmed:
        report_archive_misaddressed(folder, name);
        return;
    case archive_unknown:
        report_removal_failed(folder, name, error);
        walk.tally.failures++;
        return;
    }
    // DeleteFileA refuses a read-only file: said alike by a dry run.
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
        report_removal_failed(folder, name, ERROR_ACCESS_DENIED);
        walk.tally.failures++;
        return;
    }
    const std::uint64_t size =
        static_cast<std::uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
    if (!walk.options.dry_run && !DeleteFileA(path.text)) {
        report_removal_failed(folder, name, GetLastError());
        walk.tally.failures++;
        return;
    }
    report_removal(folder, name, size, walk.options.dry_run);
    walk.tally.removed++;
    walk.tally.bytes += size;
}

// The first listing keeps the stamp of a name listed as an archive's only
// once the name is confirmed as one, when it would be kept at all: a link or
// a look-alike among the N kept would let a real archive go. A name whose
// look-up fails, or whose path would not fit, is kept: that only keeps more.
static void note_archive(const FolderPass& pass, const char* name, const LocalStamp& stamp)
{
    NewestStamps& stamps = pass.walk->stamps;
    const std::uint64_t number = stamp_number(stamp);
    if (!note_listed_stamp(stamps, number))
        return;
    PathBuffer path;
    WIN32_FILE_ATTRIBUTE_DATA data;
    DWORD error = 0;
    if (compose_entry_path(*pass.pattern, name, path) &&
        confirm_archive(path, name, data, error) == archive_not_confirmed)
        return;
    keep_stamp(stamps, number);
}

// The first listing of a folder decides what goes from it.
static bool decide(PruneWalk& walk, const PathBuffer& pattern, FolderRule& rule, ListingEnd& end)
{
    begin_newest_stamps(walk.stamps, walk.options.keep);
    end = list_folder({&walk, &pattern, {nullptr}, nullptr, false});
    walk.tally.archives_listed += walk.stamps.seen;
    if (!end.complete)
        return false;
    rule = rule_of(walk.stamps, walk.by_age, walk.now, walk.options.max_age_days);
    return true;
}

static void prune_subfolder(PruneWalk& walk, const PathBuffer& product_pattern, const char* name)
{
    if (!is_addressable_name(name)) {
        report_folder_passed_over(name, folder_unaddressable);
        return;
    }
    PathBuffer path;
    PathBuffer pattern;
    // The longest archive name must fit below it too, or its archives could
    // not be named: said once for the folder.
    if (!compose_entry_path(product_pattern, name, path) ||
        std::strlen(path.text) + 1 + archive_name_length >= sizeof path.text ||
        !compose_search_pattern(path, pattern)) {
        report_folder_passed_over(name, folder_path_too_long);
        return;
    }
    DWORD error = 0;
    switch (look_up_listed(path, name, true, error)) {
    case look_up_exact:
        break;
    case look_up_other:
        report_folder_passed_over(name, folder_misaddressed);
        return;
    case look_up_failed:
        report_folder_look_up_failed(name, error);
        walk.tally.failures++;
        return;
    }
    // The link itself, asked of its own name: the host's listing and look-up
    // follow a link to a folder, as they follow a junction.
    //
    // Race: between this look and the last removal below it, another process
    // of this account could put a junction or link in the folder's place.
    // The listings and removals then go by the name through it, and archives
    // of the folder it leads to go by the rule, each still confirmed as a
    // plain file of exactly its name: nothing the account could not remove
    // itself, and no other kind of file. The calls here take paths, not a
    // folder held open, so the window cannot be closed, only named.
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.text, GetFileExInfoStandard, &data)) {
        report_folder_look_up_failed(name, GetLastError());
        walk.tally.failures++;
        return;
    }
    if (is_reparse_point(data.dwFileAttributes) || !is_folder(data.dwFileAttributes)) {
        report_folder_passed_over(name, is_reparse_point(data.dwFileAttributes)
                                            ? folder_reparse_point
                                            : folder_misaddressed);
        return;
    }
    const FolderLabel folder = {name};
    FolderRule rule;
    ListingEnd end;
    if (!decide(walk, pattern, rule, end)) {
        report_listing_failed(folder, false, end.entries, end.error);
        walk.tally.failures++;
        return;
    }
    if (rule.keep_from == 0 && !rule.by_age)
        return;
    end = list_folder({&walk, &pattern, folder, &rule, false});
    if (!end.complete) {
        report_listing_failed(folder, true, end.entries, end.error);
        walk.tally.failures++;
    }
}

// The second listing of a folder removes what the first decided. An archive
// made between the two (the tool at the same logon) is newer than every
// stamp seen, and stays. Whether a listing shows an entry removed under it
// is left open by both platforms: each removal confirms its entry first.
static void act_on_entry(const FolderPass& pass, WIN32_FIND_DATAA& entry)
{
    const char* name = name_of(entry);
    if (name[0] == '.')
        return;
    if (is_folder(entry.dwFileAttributes)) {
        if (!pass.subfolders)
            return;
        if (is_reparse_point(entry.dwFileAttributes)) {
            report_folder_passed_over(name, folder_reparse_point);
            return;
        }
        prune_subfolder(*pass.walk, *pass.pattern, name);
        return;
    }
    LocalStamp stamp;
    if (listed_archive(entry, stamp) && is_to_remove(*pass.rule, stamp))
        remove_archive(*pass.walk, *pass.pattern, pass.folder, name);
}

static ListingEnd list_folder(const FolderPass& pass)
{
    ListingEnd end = {false, 0, 0};
    WIN32_FIND_DATAA entry;
    std::memset(&entry, 0, sizeof entry);
    HANDLE search = FindFirstFileA(pass.pattern->text, &entry);
    if (search == INVALID_HANDLE_VALUE) {
        end.error = GetLastError();
        return end;
    }
    do {
        end.entries++;
        LocalStamp stamp;
        if (pass.rule != nullptr)
            act_on_entry(pass, entry);
        else if (listed_archive(entry, stamp))
            note_archive(pass, name_of(entry), stamp);
    } while (FindNextFileA(search, &entry));
    end.error = GetLastError();
    FindClose(search);
    end.complete = end.error == ERROR_NO_MORE_FILES;
    if (end.complete)
        end.error = 0;
    return end;
}

ProductFolderEnd prune_product_folder(PruneWalk& walk, const PathBuffer& search_pattern,
                                      std::uint32_t& entries, std::uint32_t& error)
{
    const FolderLabel product = {nullptr};
    FolderRule rule;
    ListingEnd end;
    if (!decide(walk, search_pattern, rule, end)) {
        entries = end.entries;
        error = end.error;
        return is_missing(end.error) && end.entries == 0 ? product_folder_missing
                                                         : product_folder_unlisted;
    }
    end = list_folder({&walk, &search_pattern, product, &rule, true});
    if (!end.complete) {
        report_listing_failed(product, true, end.entries, end.error);
        walk.tally.failures++;
    }
    return product_folder_walked;
}
