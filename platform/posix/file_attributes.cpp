// What the check looks at before a rename: whether a name exists, and
// whether the rename could take it. Nothing here opens a file's contents.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host_path.h"
#include "last_error.h"
#include "posix_platform.h"

DWORD GetFileAttributesA(const char* path)
{
    char host[host_path_size];
    if (!to_host_path(path, host, sizeof host)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    struct stat status;
    if (lstat(host, &status) != 0) {
        set_last_error_from_errno(errno);
        return INVALID_FILE_ATTRIBUTES;
    }
    return S_ISDIR(status.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}

// The folder that holds `path`: a rename needs to write and search it.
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

// O_PATH opens the entry itself (a link, a FIFO) without reading or waiting.
// POSIX has no sharing modes, so delete access is the parent's permissions.
HANDLE CreateFileA(const char* path, DWORD access, DWORD, SECURITY_ATTRIBUTES*, DWORD disposition,
                   DWORD, HANDLE)
{
    char host[host_path_size];
    char parent[host_path_size];
    if (access != DELETE || disposition != OPEN_EXISTING) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    if (!to_host_path(path, host, sizeof host) || !parent_of(host, parent, sizeof parent)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    int entry = open(host, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (entry < 0) {
        set_last_error_from_errno(errno);
        return INVALID_HANDLE_VALUE;
    }
    if (faccessat(AT_FDCWD, parent, W_OK | X_OK, AT_EACCESS) != 0) {
        int error = errno;
        close(entry);
        set_last_error_from_errno(error);
        return INVALID_HANDLE_VALUE;
    }
    return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(entry));
}

BOOL CloseHandle(HANDLE handle)
{
    int descriptor = static_cast<int>(reinterpret_cast<std::intptr_t>(handle));
    if (handle == INVALID_HANDLE_VALUE || close(descriptor) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
