// MoveFileA keeps the Windows promise: it never replaces an existing file.
// Plain rename(2) would, silently, so it is used only over a placeholder of
// our own.
#include "move_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "host_path.h"
#include "last_error.h"
#include "posix_platform.h"

static bool is_same_entry(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes the placeholder at `path` only while it is still the one we made.
static void remove_placeholder(const char* path, const struct stat& placeholder)
{
    struct stat now;
    if (lstat(path, &now) == 0 && is_same_entry(now, placeholder) && now.st_size == 0)
        unlink(path);
}

// Claims the new name exclusively, then renames the file over that claim.
// Whatever fails, or wherever the process dies, the file keeps exactly one
// name: its old one, or the new one. At worst an empty placeholder stays.
//
// Race: between the lstat that finds the claim still ours and the rename,
// another process can remove the placeholder and put a file of its own under
// the name, and rename(2) then replaces that file. Other runs of the tool
// cannot, as each claims the name with O_EXCL first and so never finds it
// free; any other process can. Only RENAME_NOREPLACE, tried first, closes
// the window against all of them.
bool move_over_placeholder(const char* existing, const char* new_name)
{
    // Checked first, so that a missing file leaves no placeholder behind.
    struct stat source;
    if (lstat(existing, &source) != 0) {
        set_last_error_from_errno(errno);
        return false;
    }
    if (S_ISDIR(source.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }

    int claim = open(new_name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (claim < 0) {
        set_last_error_from_errno(errno);
        return false;
    }
    struct stat placeholder;
    int status = fstat(claim, &placeholder);
    int error = errno;
    close(claim);
    if (status != 0) {
        unlink(new_name);
        set_last_error_from_errno(error);
        return false;
    }

    // Another process may have swapped the name since the claim: replace
    // nothing else. This narrows the race named above, and does not close it.
    struct stat claimed;
    if (lstat(new_name, &claimed) != 0 || !is_same_entry(claimed, placeholder)) {
        SetLastError(ERROR_FILE_EXISTS);
        return false;
    }
    if (std::rename(existing, new_name) != 0) {
        error = errno;
        remove_placeholder(new_name, placeholder);
        set_last_error_from_errno(error);
        return false;
    }
    return true;
}

static bool file_system_lacks_noreplace(int error)
{
    return error == EINVAL || error == ENOSYS || error == ENOTSUP;
}

BOOL MoveFileA(const char* existing, const char* new_name)
{
    char existing_path[host_path_size];
    char new_path[host_path_size];
    if (!to_host_path(existing, existing_path, sizeof existing_path) ||
        !to_host_path(new_name, new_path, sizeof new_path)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }

    if (renameat2(AT_FDCWD, existing_path, AT_FDCWD, new_path, RENAME_NOREPLACE) == 0)
        return TRUE;
    int error = errno;
    if (!file_system_lacks_noreplace(error)) {
        set_last_error_from_errno(error);
        return FALSE;
    }
    return move_over_placeholder(existing_path, new_path) ? TRUE : FALSE;
}
