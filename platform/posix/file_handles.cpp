// The handle calls the prune program works through: entries opened by wide
// path and held, a held folder's listing, an open entry's attributes, size,
// own path and removal. Each handle is one slot of a fixed table, its
// descriptor and how it was opened.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "entry_kind.h"
#include "file_handles.h"
#include "host_path.h"
#include "last_error.h"
#include "posix_platform.h"
#include "platform/relative_open.h"

#define ERROR_MORE_DATA 234u

namespace {

struct OpenEntry {
    bool used;
    bool listable;  // a folder opened to be listed: its descriptor reads entries
    int descriptor; // O_PATH, O_RDONLY | O_DIRECTORY when listable, -1 for a file in a held folder
    int held_in;    // the slot of the held folder it was opened in, or -1
    bool followed;  // opened through a link, if the name was one
    struct stat status;                  // of the entry itself, as last asked
    bool status_known;                   // `status` asked since the opening
    bool own_path_known;                 // `own_path` asked of the kernel (folders held)
    char path[host_path_size];           // the host path it was opened by
    char name[NAME_MAX + 1];             // its last component
    char own_path[host_path_size];       // where the kernel says it is
    WCHAR wide_own_path[host_path_size]; // the same as GetFinalPathNameByHandleW gives it
    std::size_t wide_own_length;
};

// The prune holds at most the product folder, one data folder and one file.
constexpr int open_entry_count = 8;
OpenEntry open_entries[open_entry_count];

// The slot a handle is, or null for any other value.
OpenEntry* entry_of(const void* handle)
{
    const auto at = reinterpret_cast<std::uintptr_t>(handle);
    const auto first = reinterpret_cast<std::uintptr_t>(&open_entries[0]);
    if (at < first || at >= first + sizeof open_entries || (at - first) % sizeof(OpenEntry) != 0)
        return nullptr;
    OpenEntry& entry = open_entries[(at - first) / sizeof(OpenEntry)];
    return entry.used ? &entry : nullptr;
}

bool fail_with(DWORD error)
{
    SetLastError(error);
    return false;
}

// The wide path as the stand-in's ANSI code page spells it, then as the
// host does.
bool host_path_of(const WCHAR* wide, char* host, std::size_t room)
{
    char narrow[host_path_size];
    std::size_t length = 0;
    for (; wide[length] != 0; length++) {
        if (wide[length] > 0xFF)
            return fail_with(ERROR_INVALID_NAME);
        if (length + 1 >= sizeof narrow)
            return fail_with(ERROR_PATH_NOT_FOUND);
        narrow[length] = static_cast<char>(wide[length]);
    }
    narrow[length] = '\0';
    if (!to_host_path(narrow, host, room))
        return fail_with(ERROR_PATH_NOT_FOUND);
    return true;
}

int free_slot()
{
    for (int slot = 0; slot < open_entry_count; slot++) {
        if (!open_entries[slot].used)
            return slot;
    }
    return -1;
}

int slot_of(const OpenEntry& entry)
{
    return static_cast<int>(&entry - open_entries);
}

int base_of(const OpenEntry& entry)
{
    return entry.held_in >= 0 ? open_entries[entry.held_in].descriptor : AT_FDCWD;
}

const char* relative_name_of(const OpenEntry& entry)
{
    return entry.held_in >= 0 ? entry.name : entry.path;
}

// Opens what `entry` names, `base` the descriptor it is relative to, its
// kind asked where a listing or a refusal needs it.
HANDLE open_named(OpenEntry& entry, int base, const char* name, DWORD access, bool follow,
                  bool folders, bool folder_only)
{
    const bool listable = (access & FILE_LIST_DIRECTORY) != 0;
    // A file in a held folder, a link not followed, is known by its name in
    // the folder and its identity as of the opening, which every removal
    // confirms: no descriptor is needed, and none is opened.
    if (entry.held_in >= 0 && !follow && !listable && !folder_only) {
        if (fstatat(base, name, &entry.status, AT_SYMLINK_NOFOLLOW) != 0) {
            set_last_error_for_entry(errno);
            return INVALID_HANDLE_VALUE;
        }
        if (S_ISDIR(entry.status.st_mode) && !folders) {
            SetLastError(ERROR_ACCESS_DENIED);
            return INVALID_HANDLE_VALUE;
        }
        entry.listable = false;
        entry.descriptor = -1;
        entry.followed = false;
        entry.status_known = true;
        entry.own_path_known = false;
        entry.used = true;
        return static_cast<HANDLE>(&entry);
    }
    int descriptor = openat(base, name, O_PATH | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW));
    if (descriptor < 0) {
        set_last_error_for_entry(errno);
        return INVALID_HANDLE_VALUE;
    }
    // Only a listing, or a refusal of folders, needs the entry's kind now.
    entry.status.st_mode = 0;
    if (listable || !folders || folder_only) {
        if (fstat(descriptor, &entry.status) != 0) {
            set_last_error_from_errno(errno);
            close(descriptor);
            return INVALID_HANDLE_VALUE;
        }
        if (S_ISDIR(entry.status.st_mode) && !folders) {
            close(descriptor);
            SetLastError(ERROR_ACCESS_DENIED);
            return INVALID_HANDLE_VALUE;
        }
        // As NtCreateFile refuses anything but a folder with
        // FILE_DIRECTORY_FILE, a link opened as itself among them.
        if (!S_ISDIR(entry.status.st_mode) && folder_only) {
            close(descriptor);
            SetLastError(ERROR_DIRECTORY);
            return INVALID_HANDLE_VALUE;
        }
    }
    entry.listable = listable && S_ISDIR(entry.status.st_mode);
    if (entry.listable) {
        const int listing = openat(descriptor, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const int error = errno;
        close(descriptor);
        if (listing < 0) {
            set_last_error_from_errno(error);
            return INVALID_HANDLE_VALUE;
        }
        descriptor = listing;
    }
    entry.descriptor = descriptor;
    entry.followed = follow;
    entry.status_known = false;
    entry.own_path_known = false;
    entry.used = true;
    return static_cast<HANDLE>(&entry);
}

} // namespace

HANDLE CreateFileW(const WCHAR* path, DWORD access, DWORD, SECURITY_ATTRIBUTES*, DWORD disposition,
                   DWORD flags, HANDLE)
{
    if (disposition != OPEN_EXISTING) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const int slot = free_slot();
    if (slot < 0) {
        SetLastError(ERROR_TOO_MANY_OPEN_FILES);
        return INVALID_HANDLE_VALUE;
    }
    OpenEntry& entry = open_entries[slot];
    if (!host_path_of(path, entry.path, sizeof entry.path))
        return INVALID_HANDLE_VALUE;
    const char* slash = std::strrchr(entry.path, '/');
    const char* name = slash != nullptr ? slash + 1 : entry.path;
    const std::size_t name_length = std::strlen(name);
    if (name_length == 0 || name_length >= sizeof entry.name) {
        SetLastError(ERROR_INVALID_NAME);
        return INVALID_HANDLE_VALUE;
    }
    std::memcpy(entry.name, name, name_length + 1);
    entry.held_in = -1;
    return open_named(entry, AT_FDCWD, entry.path, access,
                      (flags & FILE_FLAG_OPEN_REPARSE_POINT) == 0,
                      (flags & FILE_FLAG_BACKUP_SEMANTICS) != 0, false);
}

// The stand-in's names are bytes, and its listing gives each as the wide
// character of its value: the name listed is the bytes again.
HANDLE open_relative(HANDLE folder, const WCHAR* name, std::size_t length, DWORD access, DWORD,
                     bool folder_only)
{
    OpenEntry* held = entry_of(folder);
    if (held == nullptr || !held->listable) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_HANDLE_VALUE;
    }
    const int slot = free_slot();
    if (slot < 0) {
        SetLastError(ERROR_TOO_MANY_OPEN_FILES);
        return INVALID_HANDLE_VALUE;
    }
    OpenEntry& entry = open_entries[slot];
    if (length == 0 || length >= sizeof entry.name) {
        SetLastError(ERROR_INVALID_NAME);
        return INVALID_HANDLE_VALUE;
    }
    for (std::size_t at = 0; at < length; at++) {
        if (name[at] == 0 || name[at] > 0xFF || name[at] == '/') {
            SetLastError(ERROR_INVALID_NAME);
            return INVALID_HANDLE_VALUE;
        }
        entry.name[at] = static_cast<char>(name[at]);
    }
    entry.name[length] = '\0';
    entry.path[0] = '\0';
    entry.held_in = slot_of(*held);
    return open_named(entry, held->descriptor, entry.name, access, false, true, folder_only);
}

namespace {

bool file_ids_none = false;
bool own_paths_afresh = false;

// The open entry's own status: asked of its descriptor, or as of the
// opening for a file in a held folder, which has none.
bool refresh_status(OpenEntry& entry)
{
    if (entry.descriptor >= 0 && fstat(entry.descriptor, &entry.status) != 0) {
        set_last_error_from_errno(errno);
        return false;
    }
    entry.status_known = true;
    return true;
}

bool write_basic(OpenEntry& entry, FILE_BASIC_INFO* information, DWORD size)
{
    if (size < sizeof(FILE_BASIC_INFO))
        return fail_with(ERROR_INSUFFICIENT_BUFFER);
    DWORD attributes = 0;
    if (!refresh_status(entry) ||
        !attributes_of_looked_up(base_of(entry), relative_name_of(entry), entry.status, attributes))
        return false;
    information->FileAttributes = attributes;
    return true;
}

bool write_standard(OpenEntry& entry, FILE_STANDARD_INFO* information, DWORD size)
{
    if (size < sizeof(FILE_STANDARD_INFO))
        return fail_with(ERROR_INSUFFICIENT_BUFFER);
    if (!refresh_status(entry))
        return false;
    information->EndOfFile.QuadPart = S_ISREG(entry.status.st_mode) ? entry.status.st_size : 0;
    information->NumberOfLinks = static_cast<DWORD>(entry.status.st_nlink);
    return true;
}

bool write_identity(OpenEntry& entry, FILE_ID_INFO* information, DWORD size)
{
    if (size < sizeof(FILE_ID_INFO))
        return fail_with(ERROR_INSUFFICIENT_BUFFER);
    if (!refresh_status(entry))
        return false;
    information->VolumeSerialNumber = static_cast<std::uint64_t>(entry.status.st_dev);
    std::memset(information->FileId.Identifier, 0, sizeof information->FileId.Identifier);
    const auto inode = file_ids_none ? 0u : static_cast<std::uint64_t>(entry.status.st_ino);
    std::memcpy(information->FileId.Identifier, &inode, sizeof inode);
    return true;
}

// Appends `text`, slashes as backslashes, each byte one wide character.
bool append_wide(const char* text, WCHAR* wide, std::size_t room, std::size_t& length)
{
    for (const char* next = text; *next != '\0'; next++) {
        if (length >= room)
            return fail_with(ERROR_MORE_DATA);
        const auto byte = static_cast<unsigned char>(*next);
        wide[length++] = byte == '/' ? u'\\' : static_cast<WCHAR>(byte);
    }
    return true;
}

// Where the kernel says a held folder is: followed links resolved, as
// Windows names the folder a junction leads to.
bool own_path_of(OpenEntry& entry)
{
    if (entry.own_path_known && !own_paths_afresh)
        return true;
    char link[32];
    const int written = std::snprintf(link, sizeof link, "/proc/self/fd/%d", entry.descriptor);
    if (written < 0 || static_cast<std::size_t>(written) >= sizeof link)
        return fail_with(ERROR_INSUFFICIENT_BUFFER);
    const ssize_t length = readlink(link, entry.own_path, sizeof entry.own_path - 1);
    if (length < 0) {
        set_last_error_from_errno(errno);
        return false;
    }
    if (static_cast<std::size_t>(length) >= sizeof entry.own_path - 1)
        return fail_with(ERROR_MORE_DATA);
    entry.own_path[length] = '\0';
    entry.wide_own_length = 0;
    if (!append_wide(entry.own_path, entry.wide_own_path, host_path_size, entry.wide_own_length))
        return false;
    entry.own_path_known = true;
    return true;
}

// The open entry's own path into `wide`, of `room` characters.
bool write_own_path(OpenEntry& entry, WCHAR* wide, std::size_t room, std::size_t& length)
{
    length = 0;
    // A file opened in a held folder, a link not followed, is the name it
    // was opened by in that folder; anything with a descriptor is where the
    // kernel says it is now.
    if (entry.held_in >= 0 && entry.descriptor < 0) {
        OpenEntry& folder = open_entries[entry.held_in];
        if (!own_path_of(folder))
            return false;
        if (folder.wide_own_length > room)
            return fail_with(ERROR_MORE_DATA);
        std::memcpy(wide, folder.wide_own_path, folder.wide_own_length * sizeof(WCHAR));
        length = folder.wide_own_length;
        return append_wide("/", wide, room, length) && append_wide(entry.name, wide, room, length);
    }
    return own_path_of(entry) && append_wide(entry.own_path, wide, room, length);
}

// The host's records, read into this buffer and written out as Windows'
// entries. A wide entry takes at most twice its record's bytes, so a read of
// half the caller's room always fits; should one not, the listing is put
// back to the entry after the last one written.
alignas(struct dirent64) char records[32 * 1024];

constexpr std::size_t wide_entry_size(std::size_t name_length)
{
    return (offsetof(FILE_ID_BOTH_DIR_INFO, FileName) + name_length * sizeof(WCHAR) + 7) / 8 * 8;
}

bool list_held_folder(OpenEntry& folder, bool restart, void* information, DWORD size)
{
    if (!folder.listable)
        return fail_with(ERROR_DIRECTORY);
    if (restart && lseek(folder.descriptor, 0, SEEK_SET) != 0) {
        set_last_error_from_errno(errno);
        return false;
    }
    std::size_t room = size / 2 < sizeof records ? size / 2 : sizeof records;
    const ssize_t got = getdents64(folder.descriptor, records, room);
    if (got < 0) {
        set_last_error_from_errno(errno);
        return false;
    }
    if (got == 0)
        return fail_with(ERROR_NO_MORE_FILES);
    char* out = static_cast<char*>(information);
    std::size_t written = 0;
    FILE_ID_BOTH_DIR_INFO* last = nullptr;
    off_t after_last = 0;
    for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
        const auto* record = reinterpret_cast<const struct dirent64*>(records + at);
        const std::size_t length = std::strlen(record->d_name);
        const std::size_t needed = wide_entry_size(length);
        if (written + needed > size) {
            if (last == nullptr)
                return fail_with(ERROR_MORE_DATA);
            if (lseek(folder.descriptor, after_last, SEEK_SET) != after_last) {
                set_last_error_from_errno(errno);
                return false;
            }
            break;
        }
        auto* wide = reinterpret_cast<FILE_ID_BOTH_DIR_INFO*>(out + written);
        if (!attributes_of_entry(folder.descriptor, record->d_name, record->d_type,
                                 wide->FileAttributes))
            return false;
        for (std::size_t i = 0; i < length; i++)
            wide->FileName[i] = static_cast<WCHAR>(static_cast<unsigned char>(record->d_name[i]));
        wide->FileNameLength = static_cast<DWORD>(length * sizeof(WCHAR));
        wide->NextEntryOffset = 0;
        if (last != nullptr)
            last->NextEntryOffset =
                static_cast<DWORD>(reinterpret_cast<char*>(wide) - reinterpret_cast<char*>(last));
        last = wide;
        after_last = record->d_off;
        written += needed;
        at += record->d_reclen;
    }
    return true;
}

} // namespace

namespace {
bool file_id_info_refused = false;
} // namespace

void refuse_file_id_info(bool refuse)
{
    file_id_info_refused = refuse;
}

void answer_no_file_ids(bool none)
{
    file_ids_none = none;
}

void answer_own_paths_afresh(bool afresh)
{
    own_paths_afresh = afresh;
}

BOOL GetFileInformationByHandleEx(HANDLE file, FILE_INFO_BY_HANDLE_CLASS information_class,
                                  void* information, DWORD size)
{
    OpenEntry* entry = entry_of(file);
    if (entry == nullptr || information == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    switch (information_class) {
    case FileBasicInfo:
        return write_basic(*entry, static_cast<FILE_BASIC_INFO*>(information), size) ? TRUE : FALSE;
    case FileStandardInfo:
        return write_standard(*entry, static_cast<FILE_STANDARD_INFO*>(information), size) ? TRUE
                                                                                           : FALSE;
    case FileIdInfo:
        if (file_id_info_refused)
            break;
        return write_identity(*entry, static_cast<FILE_ID_INFO*>(information), size) ? TRUE : FALSE;
    case FileIdBothDirectoryInfo:
    case FileIdBothDirectoryRestartInfo:
        return list_held_folder(*entry, information_class == FileIdBothDirectoryRestartInfo,
                                information, size)
                   ? TRUE
                   : FALSE;
    default:
        break;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

BOOL GetFileInformationByHandle(HANDLE file, BY_HANDLE_FILE_INFORMATION* information)
{
    OpenEntry* entry = entry_of(file);
    if (entry == nullptr || information == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!refresh_status(*entry))
        return FALSE;
    const auto inode = file_ids_none ? 0u : static_cast<std::uint64_t>(entry->status.st_ino);
    information->dwVolumeSerialNumber = static_cast<DWORD>(entry->status.st_dev);
    information->nNumberOfLinks = static_cast<DWORD>(entry->status.st_nlink);
    information->nFileIndexHigh = static_cast<DWORD>(inode >> 32);
    information->nFileIndexLow = static_cast<DWORD>(inode);
    return TRUE;
}

DWORD GetFinalPathNameByHandleW(HANDLE file, WCHAR* path, DWORD room, DWORD flags)
{
    OpenEntry* entry = entry_of(file);
    if (entry == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (flags != (FILE_NAME_NORMALIZED | VOLUME_NAME_DOS)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    WCHAR own[2 * host_path_size];
    std::size_t length = 0;
    if (!write_own_path(*entry, own, sizeof own / sizeof own[0] - 1, length))
        return 0;
    // As Windows answers too small a room: with the room needed, its NUL
    // counted, and nothing written.
    if (path == nullptr || length + 1 > room)
        return static_cast<DWORD>(length + 1);
    std::memcpy(path, own, length * sizeof(WCHAR));
    path[length] = 0;
    return static_cast<DWORD>(length);
}

// Race: between the look that finds the name still leading to the open file
// and the unlink, another process may put another file in its place, which
// the unlink would remove: Linux removes only by name. Windows removes the
// open file itself.
BOOL SetFileInformationByHandle(HANDLE file, FILE_INFO_BY_HANDLE_CLASS information_class,
                                void* information, DWORD size)
{
    OpenEntry* entry = entry_of(file);
    if (entry == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (information_class != FileDispositionInfo || information == nullptr ||
        size < sizeof(FILE_DISPOSITION_INFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (static_cast<FILE_DISPOSITION_INFO*>(information)->DeleteFile == 0)
        return TRUE;
    // The open entry's device and inode do not change while it is open: as
    // a question about the entry last asked them, when one did.
    struct stat open = entry->status;
    struct stat named;
    if (!entry->status_known && fstat(entry->descriptor, &open) != 0) {
        set_last_error_from_errno(errno);
        return FALSE;
    }
    if (fstatat(base_of(*entry), relative_name_of(*entry), &named, AT_SYMLINK_NOFOLLOW) != 0) {
        set_last_error_for_entry(errno);
        return FALSE;
    }
    if (named.st_dev != open.st_dev || named.st_ino != open.st_ino) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    // Windows refuses to remove a read-only file, and a folder that is not
    // empty (as rmdir does).
    if (S_ISREG(named.st_mode) && (named.st_mode & S_IWUSR) == 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (unlinkat(base_of(*entry), relative_name_of(*entry),
                 S_ISDIR(named.st_mode) ? AT_REMOVEDIR : 0) != 0) {
        set_last_error_from_errno(errno);
        return FALSE;
    }
    return TRUE;
}

bool close_open_entry(HANDLE handle)
{
    OpenEntry* entry = entry_of(handle);
    if (entry == nullptr)
        return false;
    if (entry->descriptor >= 0)
        close(entry->descriptor);
    entry->used = false;
    return true;
}
