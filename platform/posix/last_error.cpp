#include "last_error.h"

#include <cerrno>

#include "posix_platform.h"

static thread_local DWORD last_error = 0;

DWORD GetLastError()
{
    return last_error;
}

void SetLastError(DWORD error)
{
    last_error = error;
}

static DWORD windows_error_of(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
        return ERROR_ACCESS_DENIED;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EROFS:
        return ERROR_WRITE_PROTECT;
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case ENOSPC:
        return ERROR_DISK_FULL;
    case EBUSY:
        return ERROR_BUSY;
    case EPIPE:
        return ERROR_NO_DATA;
    default:
        return ERROR_GEN_FAILURE;
    }
}

void set_last_error_from_errno(int error)
{
    SetLastError(windows_error_of(error));
}

void set_last_error_for_entry(int error)
{
    SetLastError(error == ENOENT ? ERROR_FILE_NOT_FOUND : windows_error_of(error));
}
