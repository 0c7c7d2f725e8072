// What the check looks at before a rename: whether a name exists, and
// whether the rename could take it, by rename(2)'s rules. Nothing here opens
// a file's contents.
#include <fcntl.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "entry_kind.h"
#include "file_handles.h"
#include "named_mutex.h"
#include "host_path.h"
#include "last_error.h"
#include "posix_platform.h"

DWORD GetFileAttributesA(const char* path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data))
        return INVALID_FILE_ATTRIBUTES;
    return data.dwFileAttributes;
}

BOOL GetFileAttributesExA(const char* path, GET_FILEEX_INFO_LEVELS level, void* information)
{
    char host[host_path_size];
    if (level != GetFileExInfoStandard || information == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!to_host_path(path, host, sizeof host)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    struct stat status;
    if (lstat(host, &status) != 0) {
        set_last_error_from_errno(errno);
        return FALSE;
    }
    WIN32_FILE_ATTRIBUTE_DATA* data = static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(information);
    const std::uint64_t size =
        S_ISREG(status.st_mode) ? static_cast<std::uint64_t>(status.st_size) : 0;
    if (!attributes_of_looked_up(AT_FDCWD, host, status, data->dwFileAttributes))
        return FALSE;
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
    return TRUE;
}

// The folder that holds `path`.
static bool parent_of(const char* path, char* parent, std::size_t parent_room)
{
    const char* slash = std::strrchr(path, '/');
    if (slash == nullptr)
        return false;
    std::size_t length = slash == path ? 1 : static_cast<std::size_t>(slash - path);
    if (length >= parent_room)
        return false;
    std::memcpy(parent, path, length);
    parent[length] = '\0';
    return true;
}

static bool fails(int error)
{
    set_last_error_from_errno(error);
    return false;
}

static bool refuses(DWORD error)
{
    SetLastError(error);
    return false;
}

// Whether the process holds CAP_FOWNER, which sets the sticky rule aside.
static bool may_act_as_any_owner()
{
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    return (data[CAP_TO_INDEX(CAP_FOWNER)].effective & CAP_TO_MASK(CAP_FOWNER)) != 0;
}

// statx(2) reports the flags without opening anything, where the file system
// says it knows them; elsewhere FS_IOC_GETFLAGS asks a read-only opening of
// a file or folder (nothing is read). An entry that cannot be asked is taken
// to carry neither flag: the rename itself has the last word.
static bool is_frozen(const char* path, const struct statx& status)
{
    const std::uint64_t frozen = STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND;
    if ((status.stx_attributes_mask & frozen) == frozen)
        return (status.stx_attributes & frozen) != 0;
    if (!S_ISREG(status.stx_mode) && !S_ISDIR(status.stx_mode))
        return false;
    int opened = open(path, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (opened < 0)
        return false;
    int flags = 0;
    bool known = ioctl(opened, FS_IOC_GETFLAGS, &flags) == 0;
    close(opened);
    return known && (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0;
}

static bool look_at(const char* path, int follow, struct statx& status)
{
    return statx(AT_FDCWD, path, follow, STATX_BASIC_STATS | STATX_MNT_ID, &status) == 0;
}

// Something mounted on the entry: its mount differs from its folder's (a bind
// mount of one file keeps the device), or, without mount ids, its device.
static bool is_mount_point(const struct statx& entry, const struct statx& folder)
{
    if ((entry.stx_mask & folder.stx_mask & STATX_MNT_ID) != 0)
        return entry.stx_mnt_id != folder.stx_mnt_id;
    return entry.stx_dev_major != folder.stx_dev_major ||
           entry.stx_dev_minor != folder.stx_dev_minor;
}

// Whether the entry itself may be moved out of its name.
static bool may_move_entry(const char* path)
{
    char parent[host_path_size];
    if (!parent_of(path, parent, sizeof parent))
        return refuses(ERROR_PATH_NOT_FOUND);
    struct statx entry;
    struct statx folder;
    if (!look_at(path, AT_SYMLINK_NOFOLLOW, entry) || !look_at(parent, 0, folder))
        return fails(errno);
    if (is_mount_point(entry, folder))
        return refuses(ERROR_BUSY);
    if (is_frozen(path, entry))
        return refuses(ERROR_FILE_READ_ONLY);
    // In a sticky folder only the entry's owner, the folder's, or one who may
    // act as any owner moves an entry.
    const uid_t self = geteuid();
    if ((folder.stx_mode & S_ISVTX) != 0 && entry.stx_uid != self && folder.stx_uid != self &&
        !may_act_as_any_owner())
        return refuses(ERROR_ACCESS_DENIED);
    return true;
}

// Whether the folder may take a new name and lose an old one.
static bool may_change_folder(const char* path)
{
    struct statx folder;
    if (!look_at(path, 0, folder))
        return fails(errno);
    if (!S_ISDIR(folder.stx_mode))
        return refuses(ERROR_PATH_NOT_FOUND);
    if (is_frozen(path, folder))
        return refuses(ERROR_FILE_READ_ONLY);
    if (faccessat(AT_FDCWD, path, W_OK | X_OK, AT_EACCESS) != 0)
        return fails(errno);
    return true;
}

// O_PATH opens the entry itself (a link, a FIFO) without reading or waiting.
// As on Windows, a link is opened as itself only with
// FILE_FLAG_OPEN_REPARSE_POINT; without it, what the link leads to.
HANDLE CreateFileA(const char* path, DWORD access, DWORD, SECURITY_ATTRIBUTES*, DWORD disposition,
                   DWORD flags, HANDLE)
{
    const bool for_folder = access == FILE_ADD_FILE || access == FILE_ADD_SUBDIRECTORY;
    if ((access != DELETE && !for_folder) || disposition != OPEN_EXISTING ||
        (for_folder && (flags & FILE_FLAG_BACKUP_SEMANTICS) == 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    char host[host_path_size];
    if (!to_host_path(path, host, sizeof host)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    const bool link_itself = (flags & FILE_FLAG_OPEN_REPARSE_POINT) != 0;
    char target[host_path_size];
    if (!for_folder && !link_itself && realpath(host, target) == nullptr) {
        set_last_error_from_errno(errno);
        return INVALID_HANDLE_VALUE;
    }
    const char* opened = for_folder || link_itself ? host : target;
    int entry = open(opened, O_PATH | O_CLOEXEC | (for_folder ? O_DIRECTORY : O_NOFOLLOW));
    if (entry < 0) {
        set_last_error_from_errno(errno);
        return INVALID_HANDLE_VALUE;
    }
    if (!(for_folder ? may_change_folder(opened) : may_move_entry(opened))) {
        close(entry);
        return INVALID_HANDLE_VALUE;
    }
    return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(entry));
}

BOOL CloseHandle(HANDLE handle)
{
    if (close_open_entry(handle) || close_named_mutex(handle))
        return TRUE;
    int descriptor = static_cast<int>(reinterpret_cast<std::intptr_t>(handle));
    if (handle == INVALID_HANDLE_VALUE || close(descriptor) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
