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

// A dangling link, a link loop or an entry gone since it was listed is no
// folder. Any other failure (a link into a folder the account cannot search,
// an I/O error, no memory) leaves the entry unknown, and the listing cannot
// go on: the folder that sorts last may be that one.
static bool is_no_folder(int error)
{
    return error == ENOENT || error == ENOTDIR || error == ELOOP;
}

// The listing's own type where it tells; a link, or a file system that
// gives no types, asks for the entry's status, following links as a
// junction is followed.
static bool attributes_of(int folder, const char* name, unsigned char type, DWORD& attributes)
{
    attributes = FILE_ATTRIBUTE_NORMAL;
    if (type == DT_DIR) {
        attributes = FILE_ATTRIBUTE_DIRECTORY;
        return true;
    }
    if (type != DT_UNKNOWN && type != DT_LNK)
        return true;
    struct stat status;
    if (fstatat(folder, name, &status, 0) != 0) {
        if (is_no_folder(errno))
            return true;
        set_last_error_from_errno(errno);
        return false;
    }
    if (S_ISDIR(status.st_mode))
        attributes = FILE_ATTRIBUTE_DIRECTORY;
    return true;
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

    std::memcpy(entry->cFileName, found->d_name, std::strlen(found->d_name) + 1);
    return attributes_of(dirfd(directory), found->d_name, found->d_type, entry->dwFileAttributes);
}

// A pattern for every entry of one folder, "<folder>\\*", lists the folder;
// one without wildcards looks up that one name. No other is understood.
enum SearchKind { search_listing, search_one_name, search_not_understood };

static SearchKind kind_of_pattern(const char* pattern, char* path, std::size_t path_room)
{
    if (!to_host_path(pattern, path, path_room))
        return search_not_understood;
    std::size_t length = std::strlen(path);
    if (length >= 2 && path[length - 1] == '*' && path[length - 2] == '/') {
        // "/*" lists the root; any other folder is named without its last slash.
        path[length == 2 ? 1 : length - 2] = '\0';
        return search_listing;
    }
    if (std::strpbrk(path, "*?") != nullptr || length == 0 || path[length - 1] == '/')
        return search_not_understood;
    return search_one_name;
}

// A look-up finds at most one entry: the host's names are exact, as
// Windows' are not, so the name it delivers is the one asked for, from the
// folder's own listing of it. Its search handle only ever ends.
static int one_name_search;

static HANDLE look_up(const char* path, WIN32_FIND_DATAA* entry)
{
    const char* slash = std::strrchr(path, '/');
    const char* name = slash != nullptr ? slash + 1 : path;
    struct stat status;
    if (lstat(path, &status) != 0) {
        set_last_error_from_errno(errno);
        if (errno == ENOENT)
            SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::memset(entry, 0, sizeof *entry);
    std::memcpy(entry->cFileName, name, std::strlen(name));
    unsigned char type = S_ISDIR(status.st_mode)   ? DT_DIR
                         : S_ISLNK(status.st_mode) ? DT_LNK
                                                   : DT_REG;
    if (!attributes_of(AT_FDCWD, path, type, entry->dwFileAttributes))
        return INVALID_HANDLE_VALUE;
    return &one_name_search;
}

HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* entry)
{
    char path[host_path_size];
    switch (kind_of_pattern(pattern, path, sizeof path)) {
    case search_listing:
        break;
    case search_one_name:
        return look_up(path, entry);
    case search_not_understood:
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }

    DIR* directory = opendir(path);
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
    if (search == &one_name_search) {
        SetLastError(ERROR_NO_MORE_FILES);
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
    if (search == &one_name_search)
        return TRUE;
    if (closedir(static_cast<DIR*>(search)) != 0) {
        set_last_error_from_errno(errno);
        return FALSE;
    }
    return TRUE;
}
