#include "held_folder.h"

#include <cstring>

#include "common/exact_conversion.h"
#include "common/exact_look_up.h"
#include "common/name_order.h"
#include "platform/relative_open.h"

// The share of every opening here: others may read and write, never remove
// or rename what the prune holds.
static const DWORD held_share = FILE_SHARE_READ | FILE_SHARE_WRITE;

// The own path of what `handle` holds, drive and all ("\\?\C:\..."), in its
// true names and letter case. The drive matters: a file's path below the
// root of its drive (FileNameInfo) is the same for a file at that path on
// another drive, so that under Wine, which opens a link's target, a link to
// such a file would pass for the archive listed, and on Windows a junction
// above the folder pointed meanwhile at another volume's folder of the same
// path would too. A folder on a volume without a drive letter has no such
// path (ERROR_PATH_NOT_FOUND): it is not held, and the prune says so.
// Limit: Wine 8.0 answers no path longer than 267 characters, "\\?\"
// included (error 234), where FileNameInfo does, so that there an archive
// below a link to so deep a folder is never confirmed either, and takes no
// place unsaid.
static bool own_path_of(HANDLE handle, OwnPath& own, DWORD& error)
{
    const DWORD room = static_cast<DWORD>(sizeof own.text / sizeof own.text[0]);
    const DWORD length =
        GetFinalPathNameByHandleW(handle, own.text, room, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) {
        error = GetLastError();
        return false;
    }
    // Too small a room is answered with the room needed, its NUL counted.
    if (length >= room) {
        error = ERROR_INSUFFICIENT_BUFFER;
        return false;
    }
    own.length = length;
    return true;
}

bool is_own_path_in(const OwnPath& own, const OwnPath& within, const WideName& name)
{
    const bool root = within.length > 0 && within.text[within.length - 1] == '\\';
    const std::size_t prefix = within.length + (root ? 0 : 1);
    return own.length == prefix + name.length &&
           units_are_equal(own.text, within.text, within.length) &&
           (root || own.text[within.length] == '\\') &&
           units_are_equal(own.text + prefix, name.text, name.length);
}

// Whether `own` is `name` in `folder`, at the path the folder had when held
// or, failing that, where it is now: a folder above it may be renamed while
// it is held (Wine allows it; Windows does not say), and its entries then
// name the new place. Both paths are asked of the held handle, so neither
// can be a path that came to mean another folder.
static bool is_own_path_in_held(const OwnPath& own, const HeldFolder& folder, const WideName& name)
{
    if (is_own_path_in(own, folder.own_path, name))
        return true;
    OwnPath now;
    DWORD error = 0;
    return own_path_of(folder.handle, now, error) && is_own_path_in(own, now, name);
}

// The attributes of what `handle` holds. Asked as FileBasicInfo, not of
// GetFileInformationByHandle, which asks the volume too and under Wine takes
// several times as long: under Wine both refuse a FIFO or a device node
// (error 87), which so is never an archive.
static bool attributes_of_open(HANDLE handle, DWORD& attributes, DWORD& error)
{
    FILE_BASIC_INFO basic;
    if (!GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic)) {
        error = GetLastError();
        return false;
    }
    attributes = basic.FileAttributes;
    return true;
}

bool is_folder(DWORD attributes)
{
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool is_reparse_point(DWORD attributes)
{
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

static const DWORD held_folder_access = FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE;

// Asks the folder just opened what it is, and where: its own path is what
// its archives' own paths are held to.
static HoldOutcome ask_held_folder(HeldFolder& folder, DWORD& attributes, DWORD& error)
{
    if (!attributes_of_open(folder.handle, attributes, error) ||
        !own_path_of(folder.handle, folder.own_path, error)) {
        release_folder(folder);
        return hold_failed;
    }
    return hold_held;
}

HoldOutcome hold_product_folder(const PathBuffer& ansi_path, HeldFolder& folder, DWORD& error)
{
    error = 0;
    folder.handle = INVALID_HANDLE_VALUE;
    WCHAR path[path_buffer_size];
    if (!to_wide_exactly(ansi_path.text, path, static_cast<int>(sizeof path / sizeof path[0]))) {
        error = ERROR_NO_UNICODE_TRANSLATION;
        return hold_failed;
    }
    // The one opening by path: the folder a run of the tool would use.
    folder.handle = CreateFileW(path, held_folder_access, held_share, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder.handle == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        return is_missing(error) ? hold_missing : hold_failed;
    }
    DWORD attributes = 0;
    const HoldOutcome asked = ask_held_folder(folder, attributes, error);
    if (asked != hold_held)
        return asked;
    if (!is_folder(attributes)) {
        release_folder(folder);
        return hold_not_a_folder;
    }
    return hold_held;
}

HoldOutcome hold_data_folder(const HeldFolder& product, const WideName& name, HeldFolder& folder,
                             DWORD& error)
{
    error = 0;
    folder.handle =
        open_relative(product.handle, name.text, name.length, held_folder_access, held_share, true);
    if (folder.handle == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        // Listed as a folder, it is a file now: another entry by that name.
        if (error == ERROR_DIRECTORY)
            return hold_misaddressed;
        return is_missing(error) ? hold_missing : hold_failed;
    }
    DWORD attributes = 0;
    const HoldOutcome asked = ask_held_folder(folder, attributes, error);
    if (asked != hold_held)
        return asked;
    if (is_reparse_point(attributes)) {
        release_folder(folder);
        return hold_not_a_folder;
    }
    if (!is_folder(attributes) || !is_own_path_in_held(folder.own_path, product, name)) {
        release_folder(folder);
        return hold_misaddressed;
    }
    return hold_held;
}

void release_folder(HeldFolder& folder)
{
    if (folder.handle != INVALID_HANDLE_VALUE)
        CloseHandle(folder.handle);
    folder.handle = INVALID_HANDLE_VALUE;
}

void begin_held_listing(HeldListing& listing, const HeldFolder& folder)
{
    listing.folder = folder.handle;
    listing.restart = true;
    listing.stopped = false;
    listing.next = held_listing_room;
    listing.entries = 0;
    listing.error = 0;
}

static bool stop_listing(HeldListing& listing, DWORD error)
{
    listing.error = error == ERROR_NO_MORE_FILES ? 0 : error;
    listing.stopped = true;
    return false;
}

bool next_held_entry(HeldListing& listing, WideEntry& entry)
{
    if (listing.stopped)
        return false;
    if (listing.next >= held_listing_room) {
        if (!GetFileInformationByHandleEx(listing.folder,
                                          listing.restart ? FileIdBothDirectoryRestartInfo
                                                          : FileIdBothDirectoryInfo,
                                          listing.entries_read, sizeof listing.entries_read))
            return stop_listing(listing, GetLastError());
        listing.restart = false;
        listing.next = 0;
    }
    const auto* found =
        reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(listing.entries_read + listing.next);
    const std::size_t units = found->FileNameLength / sizeof(WCHAR);
    const std::size_t name_at = static_cast<std::size_t>(
        reinterpret_cast<const unsigned char*>(found->FileName) - listing.entries_read);
    if (units >= sizeof entry.name.text / sizeof entry.name.text[0] ||
        name_at + found->FileNameLength > held_listing_room)
        return stop_listing(listing, ERROR_INSUFFICIENT_BUFFER);
    std::memcpy(entry.name.text, listing.entries_read + name_at, units * sizeof(WCHAR));
    entry.name.text[units] = 0;
    entry.name.length = units;
    entry.attributes = found->FileAttributes;
    listing.next =
        found->NextEntryOffset == 0 ? held_listing_room : listing.next + found->NextEntryOffset;
    listing.entries++;
    return true;
}

// The identity of the file `handle` holds: FileIdInfo, or where Windows
// refuses that class (Windows 7), the volume's serial number and the file
// index of GetFileInformationByHandle.
static bool identity_of_open(HANDLE handle, FileIdentity& identity, DWORD& error)
{
    std::memset(&identity, 0, sizeof identity);
    FILE_ID_INFO answer;
    if (GetFileInformationByHandleEx(handle, FileIdInfo, &answer, sizeof answer)) {
        identity.volume = answer.VolumeSerialNumber;
        static_assert(sizeof identity.id == sizeof answer.FileId.Identifier, "a 128-bit id");
        std::memcpy(identity.id, answer.FileId.Identifier, sizeof identity.id);
        return true;
    }
    error = GetLastError();
    if (error != ERROR_INVALID_PARAMETER)
        return false;
    BY_HANDLE_FILE_INFORMATION older;
    if (!GetFileInformationByHandle(handle, &older)) {
        error = GetLastError();
        return false;
    }
    error = 0;
    identity.volume = older.dwVolumeSerialNumber;
    const std::uint64_t index = (std::uint64_t{older.nFileIndexHigh} << 32) | older.nFileIndexLow;
    std::memcpy(identity.id, &index, sizeof index);
    return true;
}

ArchiveCheck open_archive(const HeldFolder& folder, const WideName& name, bool for_removal,
                          bool with_identity, OpenArchive& archive, DWORD& error)
{
    error = 0;
    archive.handle = INVALID_HANDLE_VALUE;
    // Confirming an archive keeps no one else from it. An archive opened to
    // be removed shares no delete, so that no other process can rename it,
    // or put another file under its name, between the confirmation of its
    // name and its removal: Windows removes the file the handle holds
    // wherever it has gone, and under Wine an archive renamed while so held
    // was found still there after its removal was reported.
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | (for_removal ? 0u : FILE_SHARE_DELETE);
    archive.handle = open_relative(folder.handle, name.text, name.length,
                                   FILE_READ_ATTRIBUTES | SYNCHRONIZE | (for_removal ? DELETE : 0u),
                                   share, false);
    if (archive.handle == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        return is_missing(error) ? archive_not_confirmed : archive_unknown;
    }
    DWORD attributes = 0;
    OwnPath own;
    if (!attributes_of_open(archive.handle, attributes, error)) {
        close_archive(archive);
        return archive_unknown;
    }
    if (is_folder(attributes) || is_reparse_point(attributes)) {
        close_archive(archive);
        return archive_not_confirmed;
    }
    if (!own_path_of(archive.handle, own, error)) {
        close_archive(archive);
        return archive_unknown;
    }
    if (!is_own_path_in_held(own, folder, name)) {
        close_archive(archive);
        return archive_not_confirmed;
    }
    FILE_STANDARD_INFO standard;
    if (!GetFileInformationByHandleEx(archive.handle, FileStandardInfo, &standard,
                                      sizeof standard)) {
        error = GetLastError();
        close_archive(archive);
        return archive_unknown;
    }
    // A file of one name is no other name's file, whatever id its file
    // system gives (their support is each file system's own): its identity
    // is left cleared, which is no file's.
    std::memset(&archive.identity, 0, sizeof archive.identity);
    if (with_identity && standard.NumberOfLinks > 1 &&
        !identity_of_open(archive.handle, archive.identity, error)) {
        close_archive(archive);
        return archive_unknown;
    }
    archive.size = static_cast<std::uint64_t>(standard.EndOfFile.QuadPart);
    archive.links = standard.NumberOfLinks;
    archive.read_only = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
    return archive_confirmed;
}

bool ask_archive_identity(OpenArchive& archive, DWORD& error)
{
    return identity_of_open(archive.handle, archive.identity, error);
}

bool remove_open_archive(OpenArchive& archive, DWORD& error)
{
    FILE_DISPOSITION_INFO disposition = {TRUE};
    const bool removed = SetFileInformationByHandle(archive.handle, FileDispositionInfo,
                                                    &disposition, sizeof disposition) != FALSE;
    error = removed ? 0 : GetLastError();
    close_archive(archive);
    return removed;
}

void close_archive(OpenArchive& archive)
{
    if (archive.handle != INVALID_HANDLE_VALUE)
        CloseHandle(archive.handle);
    archive.handle = INVALID_HANDLE_VALUE;
}
