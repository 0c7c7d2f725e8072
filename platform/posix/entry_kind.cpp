#include "entry_kind.h"

#include <dirent.h>
#include <fcntl.h>

#include <cerrno>

#include "last_error.h"

DWORD attributes_of_status(const struct stat& status, bool leads_to_folder)
{
    if (S_ISDIR(status.st_mode))
        return FILE_ATTRIBUTE_DIRECTORY;
    if (S_ISLNK(status.st_mode))
        return FILE_ATTRIBUTE_REPARSE_POINT | (leads_to_folder ? FILE_ATTRIBUTE_DIRECTORY : 0u);
    if (!S_ISREG(status.st_mode))
        return FILE_ATTRIBUTE_REPARSE_POINT;
    return (status.st_mode & S_IWUSR) == 0 ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL;
}

// Errors of following a link that say it leads to no folder: nothing there,
// no folder on the way, a loop, or a name longer than any entry's may be
// (ENAMETOOLONG). Windows lists a link without following it: none of these
// stops a listing.
static bool is_no_folder(int error)
{
    return error == ENOENT || error == ENOTDIR || error == ELOOP || error == ENAMETOOLONG;
}

// Whether the link `name` leads to a folder. False, with the last error,
// when that cannot be known.
static bool link_leads_to_folder(int folder, const char* name, bool& leads)
{
    struct stat target;
    leads = false;
    if (fstatat(folder, name, &target, 0) == 0) {
        leads = S_ISDIR(target.st_mode);
        return true;
    }
    if (is_no_folder(errno))
        return true;
    set_last_error_from_errno(errno);
    return false;
}

bool attributes_of_looked_up(int folder, const char* name, const struct stat& status,
                             DWORD& attributes)
{
    if (!S_ISLNK(status.st_mode)) {
        attributes = attributes_of_status(status, false);
        return true;
    }
    bool leads = false;
    if (!link_leads_to_folder(folder, name, leads))
        return false;
    attributes = attributes_of_status(status, leads);
    return true;
}

bool attributes_of_entry(int folder, const char* name, unsigned char type, DWORD& attributes)
{
    switch (type) {
    case DT_DIR:
        attributes = FILE_ATTRIBUTE_DIRECTORY;
        return true;
    case DT_REG:
        // A listing gives no permissions: a read-only file is said by a look
        // at the file itself.
        attributes = FILE_ATTRIBUTE_NORMAL;
        return true;
    case DT_FIFO:
    case DT_SOCK:
    case DT_CHR:
    case DT_BLK:
        attributes = FILE_ATTRIBUTE_REPARSE_POINT;
        return true;
    case DT_LNK: {
        bool leads = false;
        if (!link_leads_to_folder(folder, name, leads))
            return false;
        attributes = FILE_ATTRIBUTE_REPARSE_POINT | (leads ? FILE_ATTRIBUTE_DIRECTORY : 0u);
        return true;
    }
    default:
        break;
    }
    struct stat status;
    if (fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (!is_no_folder(errno)) {
            set_last_error_from_errno(errno);
            return false;
        }
        attributes = FILE_ATTRIBUTE_NORMAL;
        return true;
    }
    return attributes_of_looked_up(folder, name, status, attributes);
}
