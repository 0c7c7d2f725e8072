// hold_mutex NAME MARKER MILLISECONDS
// Takes the named mutex NAME, writes the file MARKER once it holds it,
// waits MILLISECONDS and ends without releasing it: a program killed while
// holding it leaves it so, abandoned, to whoever waits on it.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: hold_mutex NAME MARKER MILLISECONDS\n");
        return 90;
    }
    HANDLE mutex = CreateMutexW(nullptr, TRUE, argv[1]);
    if (mutex == nullptr || GetLastError() == ERROR_ALREADY_EXISTS) {
        std::fprintf(stderr, "hold_mutex: not taken (error %lu)\n", GetLastError());
        return 91;
    }
    HANDLE marker =
        CreateFileW(argv[2], GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (marker == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "hold_mutex: no marker (error %lu)\n", GetLastError());
        return 92;
    }
    CloseHandle(marker);
    Sleep(static_cast<DWORD>(std::wcstoul(argv[3], nullptr, 10)));
    // Ends holding it: the process's end abandons the mutex.
    ExitProcess(0);
}
