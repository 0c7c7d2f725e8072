// Directory search over opendir/readdir. Like Windows, it delivers "." and
// ".."; a symbolic link to a folder counts as a folder, as a junction does.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <climits>
#include <cstring>

#include "host_path.h"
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

static bool deliver_next(DIR* directory, WIN32_FIND_DATAA* entry)
{
    const struct dirent* found = readdir(directory);
    if (found == nullptr)
        return false;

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
    folder[length - 1] = '\0';
    return true;
}

HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* entry)
{
    char folder[host_path_size];
    if (!folder_of_pattern(pattern, folder, sizeof folder))
        return INVALID_HANDLE_VALUE;

    DIR* directory = opendir(folder);
    if (directory == nullptr)
        return INVALID_HANDLE_VALUE;
    if (!deliver_next(directory, entry)) {
        closedir(directory);
        return INVALID_HANDLE_VALUE;
    }
    return directory;
}

BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* entry)
{
    if (search == nullptr || search == INVALID_HANDLE_VALUE)
        return FALSE;
    return deliver_next(static_cast<DIR*>(search), entry) ? TRUE : FALSE;
}

BOOL FindClose(HANDLE search)
{
    if (search == nullptr || search == INVALID_HANDLE_VALUE)
        return FALSE;
    return closedir(static_cast<DIR*>(search)) == 0 ? TRUE : FALSE;
}
