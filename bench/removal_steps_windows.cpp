// What each step of the prune's removal of one file costs, against
// DeleteFileW of the same kind of file: the even-numbered files of a folder
// of `f00000`, `f00001`, ... removed by name, the odd-numbered ones as the
// prune removes an archive (opened, asked its attributes, size and own
// path, marked for removal through the handle, closed). Prints the mean of
// each step in milliseconds, one line each.
//
// usage: removal_steps_windows FOLDER COUNT
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <cwchar>

static double now_ms()
{
    LARGE_INTEGER frequency;
    LARGE_INTEGER counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

enum Step { opening, attributes_and_size, own_path, disposition, closing, step_count };

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3)
        return 2;
    const wchar_t* folder = argv[1];
    const int count = _wtoi(argv[2]);
    if (count < 2)
        return 2;
    wchar_t path[MAX_PATH];
    double deleting = 0;
    double steps[step_count] = {};
    for (int at = 0; at + 1 < count; at += 2) {
        if (std::swprintf(path, MAX_PATH, L"%ls\\f%05d", folder, at) < 0)
            return 1;
        double started = now_ms();
        if (!DeleteFileW(path))
            return 1;
        deleting += now_ms() - started;

        if (std::swprintf(path, MAX_PATH, L"%ls\\f%05d", folder, at + 1) < 0)
            return 1;
        double times[step_count + 1];
        times[0] = now_ms();
        HANDLE file =
            CreateFileW(path, DELETE | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                        FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return 1;
        times[1] = now_ms();
        FILE_BASIC_INFO basic;
        FILE_STANDARD_INFO standard;
        if (!GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic) ||
            !GetFileInformationByHandleEx(file, FileStandardInfo, &standard, sizeof standard))
            return 1;
        times[2] = now_ms();
        WCHAR own[1024];
        const DWORD own_length =
            GetFinalPathNameByHandleW(file, own, 1024, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (own_length == 0 || own_length >= 1024)
            return 1;
        times[3] = now_ms();
        FILE_DISPOSITION_INFO remove = {TRUE};
        if (!SetFileInformationByHandle(file, FileDispositionInfo, &remove, sizeof remove))
            return 1;
        times[4] = now_ms();
        CloseHandle(file);
        times[5] = now_ms();
        for (int step = 0; step < step_count; step++)
            steps[step] += times[step + 1] - times[step];
    }
    const double removals = count / 2;
    const char* const names[step_count] = {"CreateFileW", "FileBasicInfo and FileStandardInfo",
                                           "GetFinalPathNameByHandleW", "FileDispositionInfo",
                                           "CloseHandle"};
    double held = 0;
    for (int step = 0; step < step_count; step++) {
        std::printf("%s: %.3f ms\n", names[step], steps[step] / removals);
        held += steps[step];
    }
    std::printf("a removal as the prune removes: %.3f ms\n", held / removals);
    std::printf("DeleteFileW: %.3f ms\n", deleting / removals);
    return 0;
}
