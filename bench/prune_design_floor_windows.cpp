// The floor of the prune's own design on Windows, with nothing else of the
// program: one folder held open and listed twice through its handle
// (FileIdBothDirectoryInfo), the N greatest stamps kept in a fixed
// min-heap, and each archive below them opened relative to the held folder
// without following a link (NtCreateFile, found in ntdll.dll), asked its
// own path, removed through that handle (FileDispositionInfo) and closed,
// a line written for each: four requests to the system for each archive,
// where the prune also asks the file's attributes and size. With "recount"
// after the folder and the count, the folder is listed a third time and the
// archives below the N kept still there are counted: what a check that
// every removal said done was done would cost at the least.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <winternl.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>

typedef NTSTATUS(NTAPI* CreateFileCall)(HANDLE*, ACCESS_MASK, OBJECT_ATTRIBUTES*, IO_STATUS_BLOCK*,
                                        LARGE_INTEGER*, ULONG, ULONG, ULONG, ULONG, void*, ULONG);

static std::uint64_t heap[9999];
static std::size_t held = 0;
alignas(8) static unsigned char entries[64 * 1024];

static std::uint64_t stamp_of(const WCHAR* name)
{
    std::uint64_t stamp = 0;
    for (int at = 5; at < 18; at++) {
        if (name[at] != '_')
            stamp = stamp * 10 + static_cast<std::uint64_t>(name[at] - '0');
    }
    return stamp;
}

static void swap(std::uint64_t& a, std::uint64_t& b)
{
    const std::uint64_t was = a;
    a = b;
    b = was;
}

static void keep(std::uint64_t stamp, std::size_t most)
{
    if (held < most) {
        std::size_t at = held++;
        heap[at] = stamp;
        while (at > 0 && heap[(at - 1) / 2] > heap[at]) {
            swap(heap[(at - 1) / 2], heap[at]);
            at = (at - 1) / 2;
        }
        return;
    }
    if (stamp <= heap[0])
        return;
    heap[0] = stamp;
    for (std::size_t at = 0;;) {
        std::size_t least = at;
        const std::size_t left = 2 * at + 1;
        if (left < held && heap[left] < heap[least])
            least = left;
        if (left + 1 < held && heap[left + 1] < heap[least])
            least = left + 1;
        if (least == at)
            return;
        swap(heap[least], heap[at]);
        at = least;
    }
}

static bool is_archive(const FILE_ID_BOTH_DIR_INFO* entry)
{
    return (entry->FileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
           entry->FileNameLength == 22 * sizeof(WCHAR) &&
           std::wcsncmp(entry->FileName, L"user_", 5) == 0;
}

// Calls `visit` for each entry of the held folder, from the first.
template <typename Visit>
static bool list(HANDLE folder, Visit visit)
{
    bool first = true;
    for (;;) {
        if (!GetFileInformationByHandleEx(
                folder, first ? FileIdBothDirectoryRestartInfo : FileIdBothDirectoryInfo, entries,
                sizeof entries))
            return GetLastError() == ERROR_NO_MORE_FILES;
        first = false;
        for (std::size_t at = 0;;) {
            const auto* entry = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(entries + at);
            if (!visit(entry))
                return false;
            if (entry->NextEntryOffset == 0)
                break;
            at += entry->NextEntryOffset;
        }
    }
}

int wmain(int argc, wchar_t** argv)
{
    const bool recount = argc == 4 && std::wcscmp(argv[3], L"recount") == 0;
    if (argc != 3 && !recount)
        return 2;
    const std::size_t most = std::wcstoul(argv[2], nullptr, 10);
    if (most < 1 || most > sizeof heap / sizeof heap[0])
        return 2;
    const auto create = reinterpret_cast<CreateFileCall>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtCreateFile")));
    HANDLE folder = CreateFileW(argv[1], FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (create == nullptr || folder == INVALID_HANDLE_VALUE)
        return 1;
    std::size_t listed = 0;
    if (!list(folder, [&](const FILE_ID_BOTH_DIR_INFO* entry) {
            if (is_archive(entry)) {
                listed++;
                keep(stamp_of(entry->FileName), most);
            }
            return true;
        }))
        return 1;
    const std::uint64_t threshold = held == most && listed > held ? heap[0] : 0;
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    std::size_t removed = 0;
    const bool done = list(folder, [&](const FILE_ID_BOTH_DIR_INFO* entry) {
        if (!is_archive(entry) || stamp_of(entry->FileName) >= threshold)
            return true;
        UNICODE_STRING name;
        name.Buffer = const_cast<WCHAR*>(entry->FileName);
        name.Length = static_cast<USHORT>(entry->FileNameLength);
        name.MaximumLength = name.Length;
        OBJECT_ATTRIBUTES attributes;
        InitializeObjectAttributes(&attributes, &name, 0, folder, nullptr);
        IO_STATUS_BLOCK status;
        HANDLE file = INVALID_HANDLE_VALUE;
        if (create(&file, DELETE | FILE_READ_ATTRIBUTES | SYNCHRONIZE, &attributes, &status,
                   nullptr, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, FILE_OPEN,
                   FILE_OPEN_REPARSE_POINT | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0) < 0)
            return false;
        WCHAR own[1024];
        FILE_DISPOSITION_INFO disposition = {TRUE};
        const bool gone =
            GetFinalPathNameByHandleW(file, own, 1024, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS) !=
                0 &&
            SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
        CloseHandle(file);
        char line[128];
        const int length =
            std::snprintf(line, sizeof line, "removed: %ls in folder 1002\r\n", entry->FileName);
        DWORD written = 0;
        if (!gone || length < 0 ||
            !WriteFile(out, line, static_cast<DWORD>(length), &written, nullptr))
            return false;
        removed++;
        return true;
    });
    std::size_t left = 0;
    if (done && recount && !list(folder, [&](const FILE_ID_BOTH_DIR_INFO* entry) {
            if (is_archive(entry) && stamp_of(entry->FileName) < threshold)
                left++;
            return true;
        }))
        return 1;
    CloseHandle(folder);
    std::printf("removed %u of %u archives, %u left\n", static_cast<unsigned>(removed),
                static_cast<unsigned>(listed), static_cast<unsigned>(left));
    return done ? 0 : 1;
}
