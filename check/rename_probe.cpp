#include "rename_probe.h"

#include "common/exact_look_up.h"
#include "platform/platform.h"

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

// The access a program holding the file denies, or the system refuses, in
// the report's terms.
static RenameAccess refusal_of(DWORD error, bool of_folder)
{
    switch (error) {
    case ERROR_SHARING_VIOLATION:
        return of_folder ? rename_access_folder_unknown : rename_access_held_open;
    case ERROR_ACCESS_DENIED:
        return of_folder ? rename_access_folder_denied : rename_access_denied;
    case ERROR_FILE_READ_ONLY:
        return of_folder ? rename_access_folder_protected : rename_access_file_protected;
    case ERROR_BUSY:
        return of_folder ? rename_access_folder_unknown : rename_access_mount_point;
    case ERROR_WRITE_PROTECT:
        return rename_access_write_protected;
    default:
        return of_folder ? rename_access_folder_unknown : rename_access_file_unknown;
    }
}

static bool can_open(const char* path, DWORD access, DWORD flags, bool of_folder,
                     RenameProspect& prospect)
{
    HANDLE opened =
        CreateFileA(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, flags, nullptr);
    if (opened != INVALID_HANDLE_VALUE) {
        CloseHandle(opened);
        return true;
    }
    DWORD error = GetLastError();
    prospect.access = refusal_of(error, of_folder);
    if (prospect.access == rename_access_file_unknown ||
        prospect.access == rename_access_folder_unknown)
        prospect.error = error;
    return false;
}

// What a rename needs: delete access to the entry, which a program holding it
// without delete sharing denies, and the right to add an entry of its kind to
// its folder. The link itself is opened, as the rename would move it, and a
// folder can be opened only with backup semantics.
static void probe_access(const ArchivePlan& plan, RenameProspect& prospect)
{
    if (!can_open(plan.database_path.text, DELETE,
                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, false, prospect))
        return;
    const DWORD add = prospect.database == database_folder ? FILE_ADD_SUBDIRECTORY : FILE_ADD_FILE;
    if (!can_open(plan.data_folder.text, add, FILE_FLAG_BACKUP_SEMANTICS, true, prospect))
        return;
    prospect.access = rename_access_granted;
}

void probe_rename(const ArchivePlan& plan, RenameProspect& prospect)
{
    prospect = RenameProspect{database_absent, archive_name_free, rename_access_not_tried, 0};
    if (plan.outcome != plan_ready)
        return;
    probe_database(plan.database_path.text, prospect);
    if (prospect.database == database_absent || prospect.database == database_unreadable)
        return;
    probe_archive_name(plan.archive_path.text, prospect);
    if (prospect.archive_name != archive_name_free)
        return;
    probe_access(plan, prospect);
}

bool size_of_file(const char* path, std::uint64_t& size)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data))
        return false;
    size = static_cast<std::uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
    return true;
}

bool database_size(const ArchivePlan& plan, std::uint64_t& size)
{
    return plan.outcome == plan_ready && size_of_file(plan.database_path.text, size);
}
