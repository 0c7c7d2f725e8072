// MoveFileA keeps the Windows promise: it never replaces an existing file.
// Plain rename(2) would, silently, so it is never used.
#include "move_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "host_path.h"
#include "posix_platform.h"

// link(2) fails with EEXIST when the name is taken, and refuses folders.
bool move_by_link(const char* existing, const char* new_name)
{
    if (link(existing, new_name) != 0)
        return false;
    if (unlink(existing) != 0) {
        // Both names hold the same file; take back the new one.
        unlink(new_name);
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
    if (!to_host_path(existing, existing_path, sizeof existing_path))
        return FALSE;
    if (!to_host_path(new_name, new_path, sizeof new_path))
        return FALSE;

    if (renameat2(AT_FDCWD, existing_path, AT_FDCWD, new_path, RENAME_NOREPLACE) == 0)
        return TRUE;
    if (!file_system_lacks_noreplace(errno))
        return FALSE;
    return move_by_link(existing_path, new_path) ? TRUE : FALSE;
}
