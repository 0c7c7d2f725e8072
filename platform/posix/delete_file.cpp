// DeleteFileA over unlink(2), with Windows' refusals: a folder, and a file
// marked read-only.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "host_path.h"
#include "last_error.h"
#include "posix_platform.h"

// The look and the unlink are two steps: a file made read-only between them
// is removed all the same. Windows decides both at once; the stand-in only
// has to refuse what Windows refuses when nothing changes under it.
BOOL DeleteFileA(const char* path)
{
    char host[host_path_size];
    if (!to_host_path(path, host, sizeof host)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    struct stat status;
    if (lstat(host, &status) != 0) {
        set_last_error_for_entry(errno);
        return FALSE;
    }
    if (S_ISDIR(status.st_mode) || (S_ISREG(status.st_mode) && (status.st_mode & S_IWUSR) == 0)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (unlink(host) != 0) {
        set_last_error_from_errno(errno);
        return FALSE;
    }
    return TRUE;
}
