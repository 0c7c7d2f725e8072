// Directory search over the getdents64 records themselves, read 64 KiB at a
// time: readdir(3) would copy the same records through a smaller buffer and
// take a lock for each entry. Like Windows, it delivers "." and ".."; each
// entry's kind is what Windows would show (entry_kind.h): a symbolic link to
// a folder is a folder and a reparse point, as a junction is.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "entry_kind.h"
#include "host_path.h"
#include "last_error.h"
#include "posix_platform.h"

static_assert(NAME_MAX < MAX_PATH, "every directory entry's name fits in a search entry");

// One listing in progress: the folder, and the records of its last read
// that are not yet delivered. On the heap, as Windows keeps its own.
struct Listing {
    int folder;
    std::size_t next; // the offset of the next record in `records`
    std::size_t end;  // the bytes the last read filled
    alignas(struct dirent64) char records[64 * 1024];
};

// The next record, reading more when the last read is used up. False at
// the end, with ERROR_NO_MORE_FILES, or when a read fails.
static const struct dirent64* next_record(Listing& listing)
{
    if (listing.next == listing.end) {
        const ssize_t got = getdents64(listing.folder, listing.records, sizeof listing.records);
        if (got < 0) {
            set_last_error_from_errno(errno);
            return nullptr;
        }
        if (got == 0) {
            SetLastError(ERROR_NO_MORE_FILES);
            return nullptr;
        }
        listing.next = 0;
        listing.end = static_cast<std::size_t>(got);
    }
    const auto* record = reinterpret_cast<const struct dirent64*>(listing.records + listing.next);
    listing.next += record->d_reclen;
    return record;
}

static bool deliver_next(Listing& listing, WIN32_FIND_DATAA* entry)
{
    const struct dirent64* found = next_record(listing);
    if (found == nullptr)
        return false;
    // The name and its NUL lie within the record, padded to 8 bytes at most
    // past them: copied as far as the record goes, never past the entry's
    // room, which holds any name the kernel gives (NAME_MAX and its NUL).
    std::size_t room = found->d_reclen - offsetof(struct dirent64, d_name);
    if (room > sizeof entry->cFileName)
        room = sizeof entry->cFileName;
    std::memcpy(entry->cFileName, found->d_name, room);
    return attributes_of_entry(listing.folder, found->d_name, found->d_type,
                               entry->dwFileAttributes);
}

static void close_listing(Listing* listing)
{
    close(listing->folder);
    std::free(listing);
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
        set_last_error_for_entry(errno);
        return INVALID_HANDLE_VALUE;
    }
    // The host's own names fit (NAME_MAX), but the last component of a path
    // that lstat took is only as short as the file system checks it.
    const std::size_t length = std::strlen(name);
    if (length >= sizeof entry->cFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::memset(entry, 0, sizeof *entry);
    std::memcpy(entry->cFileName, name, length);
    if (!attributes_of_looked_up(AT_FDCWD, path, status, entry->dwFileAttributes))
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

    const int folder = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        set_last_error_from_errno(errno);
        return INVALID_HANDLE_VALUE;
    }
    auto* listing = static_cast<Listing*>(std::malloc(sizeof(Listing)));
    if (listing == nullptr) {
        close(folder);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return INVALID_HANDLE_VALUE;
    }
    listing->folder = folder;
    listing->next = 0;
    listing->end = 0;
    if (!deliver_next(*listing, entry)) {
        // A folder always lists "." and "..": an empty listing is a failure.
        const DWORD error = GetLastError();
        close_listing(listing);
        SetLastError(error == ERROR_NO_MORE_FILES ? ERROR_FILE_NOT_FOUND : error);
        return INVALID_HANDLE_VALUE;
    }
    return listing;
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
    return deliver_next(*static_cast<Listing*>(search), entry) ? TRUE : FALSE;
}

BOOL FindClose(HANDLE search)
{
    if (search == nullptr || search == INVALID_HANDLE_VALUE) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (search == &one_name_search)
        return TRUE;
    auto* listing = static_cast<Listing*>(search);
    const int closed = close(listing->folder);
    const int error = errno;
    std::free(listing);
    if (closed != 0) {
        set_last_error_from_errno(error);
        return FALSE;
    }
    return TRUE;
}
