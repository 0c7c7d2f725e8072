// The folders the prune works in and the archives in them, all through open
// handles: each folder held open for the whole of its pruning and listed
// through the open folder, every data folder and archive opened relative
// to the held folder that lists it, each archive confirmed through its own
// open handle and removed through that same handle. Wide calls throughout:
// a name is read as it is, never through an ANSI look-alike.
#ifndef PRUNE_HELD_FOLDER_H
#define PRUNE_HELD_FOLDER_H

#include <cstddef>
#include <cstdint>

#include "common/path_buffer.h"
#include "platform/platform.h"
#include "retention_rule.h"

// A name as a wide listing gives it; a name of NTFS holds at most 255.
struct WideName {
    WCHAR text[256];
    std::size_t length; // without the NUL
};

// Where an open entry is, its drive included, as the entry itself says.
struct OwnPath {
    WCHAR text[1024];
    std::size_t length;
};

// Held without sharing delete: on Windows, nothing renames, moves or
// replaces it until it is released. A folder above it may be renamed (Wine
// allows it; Windows does not say), so what is in it is opened relative to
// its handle, never by a path.
struct HeldFolder {
    HANDLE handle;
    OwnPath own_path; // asked of the open folder once, as it was held
};

// Whether `own`, an entry's own path, is `within`, its folder's own path, a
// backslash (none after a drive's root, which ends in one) and exactly
// `name`.
bool is_own_path_in(const OwnPath& own, const OwnPath& within, const WideName& name);

enum HoldOutcome {
    hold_held,
    hold_missing,      // nothing there by that name
    hold_not_a_folder, // a file, or a link or other reparse point
    hold_misaddressed, // opened by its name, it names itself otherwise
    hold_failed,       // the opening or a question to it failed: `error`
};

// The product folder, opened as its path resolves: a junction or link there
// is followed, as the tool follows it, and the folder it leads to is held.
// `ansi_path` must convert to a wide path exactly, or nothing is held
// (hold_failed, ERROR_NO_UNICODE_TRANSLATION).
HoldOutcome hold_product_folder(const PathBuffer& ansi_path, HeldFolder& folder, DWORD& error);

// The data folder `name` of the held product folder, opened relative to it
// as itself, never followed: a link or junction there is no folder to
// prune (hold_not_a_folder). Its own path must be the product folder's and
// `name`; a file found by that name is another entry (hold_misaddressed).
HoldOutcome hold_data_folder(const HeldFolder& product, const WideName& name, HeldFolder& folder,
                             DWORD& error);

void release_folder(HeldFolder& folder);

// What attributes, listed or asked of an open entry, say it is.
bool is_folder(DWORD attributes);
bool is_reparse_point(DWORD attributes);

struct WideEntry {
    WideName name;
    DWORD attributes; // as listed
};

constexpr std::size_t held_listing_room = 64 * 1024;

// One listing of a held folder through its handle, entry by entry: the
// one loop over the folder's own enumeration. Each listing starts from the
// first entry.
struct HeldListing {
    HANDLE folder;
    bool restart; // the next read starts from the first entry
    bool stopped;
    std::size_t next; // where the next entry lies in `entries_read`; the room when none is left
    std::uint32_t entries;
    DWORD error; // once stopped: 0 at the listing's own end, else why
    alignas(8) unsigned char entries_read[held_listing_room];
};

void begin_held_listing(HeldListing& listing, const HeldFolder& folder);
// The next entry; false once the listing has stopped.
bool next_held_entry(HeldListing& listing, WideEntry& entry);

enum ArchiveCheck { archive_confirmed, archive_not_confirmed, archive_unknown };

struct OpenArchive {
    HANDLE handle;
    std::uint64_t size;
    std::uint32_t links; // its names: removing one of several frees nothing
    bool read_only;
    // Asked only when `with_identity`, of a file of several names; else
    // cleared.
    FileIdentity identity;
};

// Opens `name` relative to `folder` by its exact name, a link as itself,
// with the right to remove it when `for_removal`. Confirmed when it is a
// plain file, no reparse point, whose own path, asked of the open file, is
// the held folder's and exactly `name`, on the same drive: a second guard,
// which only refuses (Wine opens a link's target, which names itself
// otherwise). archive_unknown, with `error`, when the opening or a
// question to it failed. The handle is open only when confirmed.
ArchiveCheck open_archive(const HeldFolder& folder, const WideName& name, bool for_removal,
                          bool with_identity, OpenArchive& archive, DWORD& error);

// Asks the confirmed archive, still open, its file's identity, as
// open_archive asks it `with_identity`.
bool ask_archive_identity(OpenArchive& archive, DWORD& error);

// Removes the confirmed archive through its own handle, then closes it.
bool remove_open_archive(OpenArchive& archive, DWORD& error);
void close_archive(OpenArchive& archive);

#endif
