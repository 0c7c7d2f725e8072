// Directory search over opendir/readdir. Like Windows, it delivers "." and
// ".."; a symbolic link to a folder counts as a folder, as a junction does.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "host_path.h"
#include "last_error.h"
#include "posix_platform.h"

static_assert(NAME_MAX < MAX_PATH, "every directory entry's name fits in a search entry");

static DWORD attributes_of(DIR* directory, const struct dirent& found)
{
    if (found.d_type == DT_DIR)
        return FILE_ATTRIBUTE_DIRECTORY;
    if (found.d_type != DT_UNKNOWN && found.d_type != DT_LNK)
        return FILE_ATTRIBUTE_NORMAL;

    // The listing cannot say; a dangling link is no folder.
    struct stat status;
    if (fstatat(dirfd(directory), found.d_name, &status, 0) != 0)
        return FILE_ATTRIBUTE_NORMAL;
    return S_ISDIR(status.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}

// readdir(3) tells its end from its failure only through errno.
static bool deliver_next(DIR* directory, WIN32_FIND_DATAA* entry)
{
    errno = 0;
    const struct dirent* found = readdir(directory);
    if (found == nullptr) {
        if (errno == 0)
            SetLastError(ERROR_NO_MORE_FILES);
        else
            set_last_error_from_errno(errno);
        return false;
    }

    std::memset(entry, 0, sizeof *entry);
    std::size_t length = std::strlen(found->d_name);
    std::memcpy(entry->cFileName, found->d_name, length);
    entry->dwFileAttributes = attributes_of(directory, *found);
    return true;
}

// Only a pattern for every entry of one folder, "<folder>\*", is understood.
static bool folder_of_pattern(const char* pattern, char* folder, std::size_t folder_room)
{
    if (!to_host_path(pattern, folder, folder_room))
        return false;
    std::size_t length = std::strlen(folder);
    if (length < 2 || folder[length - 1] != '*' || folder[length - 2] != '/')
        return false;
    // "/*" lists the root; any other folder is named without its last slash.
    folder[length == 2 ? 1 : length - 2] = '\0';
    return true;
}

HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* entry)
{
    char folder[host_path_size];
    if (!folder_of_pattern(pattern, folder, sizeof folder)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }

    DIR* directory = opendir(folder);
    if (directory == nullptr) {
        set_last_error_from_errno(errno);
        return INVALID_HANDLE_VALUE;
    }
    if (!deliver_next(directory, entry)) {
        // A folder always lists "." and "..": an empty listing is a failure.
        DWORD error = GetLastError();
        closedir(directory);
        SetLastError(error == ERROR_NO_MORE_FILES ? ERROR_FILE_NOT_FOUND : error);
        return INVALID_HANDLE_VALUE;
    }
    return directory;
}

BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* entry)
{
    if (search == nullptr || search == INVALID_HANDLE_VALUE) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return deliver_next(static_cast<DIR*>(search), entry) ? TRUE : FALSE;
}

BOOL FindClose(HANDLE search)
{
    if (search == nullptr || search == INVALID_HANDLE_VALUE) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (closedir(static_cast<DIR*>(search)) != 0) {
        set_last_error_from_errno(errno);
        return FALSE;
    }
    return TRUE;
}
