#include "platform/relative_open.h"

#include <winternl.h>

typedef NTSTATUS(NTAPI* CreateFileCall)(HANDLE* file, ACCESS_MASK access,
                                        OBJECT_ATTRIBUTES* attributes, IO_STATUS_BLOCK* status,
                                        LARGE_INTEGER* allocation, ULONG file_attributes,
                                        ULONG share, ULONG disposition, ULONG options,
                                        void* extended_attributes, ULONG extended_length);
typedef ULONG(NTAPI* ErrorOfStatusCall)(NTSTATUS status);

static CreateFileCall nt_create_file = nullptr;
static ErrorOfStatusCall error_of_status = nullptr;

// ntdll.dll is loaded in every Windows process: asked for by name, it adds
// no import to the program.
static bool find_calls()
{
    if (nt_create_file != nullptr && error_of_status != nullptr)
        return true;
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (ntdll == nullptr)
        return false;
    nt_create_file = reinterpret_cast<CreateFileCall>(
        reinterpret_cast<void*>(GetProcAddress(ntdll, "NtCreateFile")));
    error_of_status = reinterpret_cast<ErrorOfStatusCall>(
        reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlNtStatusToDosError")));
    return nt_create_file != nullptr && error_of_status != nullptr;
}

HANDLE open_relative(HANDLE folder, const WCHAR* name, std::size_t length, DWORD access,
                     DWORD share, bool folder_only)
{
    if (!find_calls()) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // A name's length is counted in bytes, in 16 bits.
    if (length == 0 || length > 0x7FFF) {
        SetLastError(ERROR_INVALID_NAME);
        return INVALID_HANDLE_VALUE;
    }
    UNICODE_STRING object_name;
    object_name.Buffer = const_cast<WCHAR*>(name);
    object_name.Length = static_cast<USHORT>(length * sizeof(WCHAR));
    object_name.MaximumLength = object_name.Length;
    // Without OBJ_CASE_INSENSITIVE: the name as listed, where the folder
    // tells letter cases apart.
    OBJECT_ATTRIBUTES attributes;
    InitializeObjectAttributes(&attributes, &object_name, 0, folder, nullptr);
    IO_STATUS_BLOCK status;
    HANDLE opened = INVALID_HANDLE_VALUE;
    // Without FILE_OPEN_FOR_BACKUP_INTENT, which a folder needs from
    // CreateFile but not here: in a process whose backup or restore
    // privilege is enabled it would grant the removal the file's own
    // security refuses the user.
    const ULONG options = FILE_OPEN_REPARSE_POINT | FILE_SYNCHRONOUS_IO_NONALERT |
                          (folder_only ? FILE_DIRECTORY_FILE : 0u);
    const NTSTATUS result = nt_create_file(&opened, access, &attributes, &status, nullptr, 0, share,
                                           FILE_OPEN, options, nullptr, 0);
    if (result < 0) {
        SetLastError(error_of_status(result));
        return INVALID_HANDLE_VALUE;
    }
    return opened;
}
