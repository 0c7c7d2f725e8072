#include "rename_probe.h"

#include "platform/platform.h"

static bool is_missing(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

static void probe_database(const char* path, RenameProspect& prospect)
{
    DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        DWORD error = GetLastError();
        prospect.database = is_missing(error) ? database_absent : database_unreadable;
        prospect.error = is_missing(error) ? 0 : error;
        return;
    }
    prospect.database =
        (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? database_folder : database_file;
}

static void probe_archive_name(const char* path, RenameProspect& prospect)
{
    DWORD attributes = GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        prospect.archive_name = archive_name_taken;
        return;
    }
    DWORD error = GetLastError();
    prospect.archive_name = is_missing(error) ? archive_name_free : archive_name_unreadable;
    if (!is_missing(error))
        prospect.error = error;
}

// What a rename needs of the file: delete access, which a program holding it
// without delete sharing denies. The link itself is opened, as the rename
// would move it, and a folder can be opened only with backup semantics.
static void probe_delete_access(const char* path, RenameProspect& prospect)
{
    HANDLE opened = CreateFileA(
        path, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (opened != INVALID_HANDLE_VALUE) {
        CloseHandle(opened);
        prospect.access = delete_access_granted;
        return;
    }
    DWORD error = GetLastError();
    if (error == ERROR_SHARING_VIOLATION) {
        prospect.access = delete_access_held_open;
    } else if (error == ERROR_ACCESS_DENIED) {
        prospect.access = delete_access_denied;
    } else {
        prospect.access = delete_access_unknown;
        prospect.error = error;
    }
}

void probe_rename(const ArchivePlan& plan, RenameProspect& prospect)
{
    prospect = RenameProspect{database_absent, archive_name_free, delete_access_not_tried, 0};
    if (plan.outcome != plan_ready)
        return;
    probe_database(plan.database_path.text, prospect);
    if (prospect.database == database_absent || prospect.database == database_unreadable)
        return;
    probe_archive_name(plan.archive_path.text, prospect);
    if (prospect.archive_name != archive_name_free)
        return;
    probe_delete_access(plan.database_path.text, prospect);
}
