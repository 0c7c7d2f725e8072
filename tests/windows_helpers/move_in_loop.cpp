// move_in_loop [--after MILLISECONDS] FIRST SECOND [SPARE] -- PROGRAM [ARGUMENT...]
// While PROGRAM runs, from MILLISECONDS after its start on, moves FIRST and SECOND in a loop with
// MoveFileExW, as another Windows process of the same user would: with SPARE, swaps the two by way
// of it (FIRST to SPARE, SECOND to FIRST, SPARE to SECOND); without, renames FIRST to SECOND and
// back. Wine's sharing rules bind only Windows processes, so the mover must be one. Exits with
// PROGRAM's status, once the loop has put every name back (or found what one named removed, which
// ends it); says on standard error how many moves went through and how many were refused.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <cstdlib>
#include <string>

static volatile LONG stop_moving = 0;
static DWORD start_after = 0;
static const wchar_t* names[3];
static int name_count = 0;
static unsigned long moved = 0;
static unsigned long refused = 0;

static bool move(const wchar_t* from, const wchar_t* to)
{
    if (MoveFileExW(from, to, 0)) {
        moved++;
        return true;
    }
    refused++;
    return false;
}

// Moves a name back, trying again while what it names is held; false for
// any other refusal, which ends the loop: what it names was removed under
// its moved name, or another entry Windows reads as the same name
// (USER_...MDB beside user_...mdb) is in the way, as Windows reads names
// without regard to letter case.
static bool move_back(const wchar_t* from, const wchar_t* to)
{
    while (!move(from, to)) {
        const DWORD error = GetLastError();
        if (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED)
            return false;
        Sleep(0);
    }
    return true;
}

// Each round leaves every name where it was, or tries again until it does.
static DWORD WINAPI move_names(void*)
{
    Sleep(start_after);
    while (InterlockedCompareExchange(&stop_moving, 0, 0) == 0) {
        if (name_count == 2) {
            if (move(names[0], names[1]) && !move_back(names[1], names[0]))
                return 0;
            continue;
        }
        if (!move(names[0], names[2]))
            continue;
        if (!move(names[1], names[0])) {
            if (!move_back(names[2], names[0]))
                return 0;
            continue;
        }
        if (!move_back(names[2], names[1]))
            return 0;
    }
    return 0;
}

static std::wstring quoted(const wchar_t* argument)
{
    std::wstring text = L"\"";
    for (const wchar_t* p = argument; *p != L'\0'; p++) {
        if (*p == L'"')
            text += L'\\';
        text += *p;
    }
    return text + L"\"";
}

int wmain(int argc, wchar_t** argv)
{
    int first = 1;
    if (argc > 2 && std::wcscmp(argv[1], L"--after") == 0) {
        start_after = static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10));
        first = 3;
    }
    int program = first;
    while (program < argc && std::wcscmp(argv[program], L"--") != 0)
        program++;
    name_count = program - first;
    if ((name_count != 2 && name_count != 3) || program + 1 >= argc) {
        std::fprintf(stderr, "usage: move_in_loop [--after MILLISECONDS] FIRST SECOND [SPARE] -- "
                             "PROGRAM [ARGUMENT...]\n");
        return 90;
    }
    for (int i = 0; i < name_count; i++)
        names[i] = argv[first + i];
    std::wstring command_line = quoted(argv[program + 1]);
    for (int i = program + 2; i < argc; i++)
        command_line += L" " + quoted(argv[i]);

    STARTUPINFOW startup;
    std::memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    // Wine now and then fails to start a process under load (error 1359):
    // a few more tries, before any name has moved.
    bool started = false;
    for (int attempt = 0; attempt < 5 && !started; attempt++) {
        started = CreateProcessW(nullptr, &command_line[0], nullptr, nullptr, TRUE, 0, nullptr,
                                 nullptr, &startup, &process) != FALSE;
        if (!started)
            Sleep(100);
    }
    if (!started) {
        std::fprintf(stderr, "move_in_loop: cannot start the program: error %lu\n", GetLastError());
        return 92;
    }
    // The moves start only once the program has, so that --after counts from its start.
    HANDLE mover = CreateThread(nullptr, 0, move_names, nullptr, 0, nullptr);
    if (mover == nullptr) {
        std::fprintf(stderr, "move_in_loop: cannot start moving: error %lu\n", GetLastError());
        TerminateProcess(process.hProcess, 91);
        return 91;
    }
    DWORD status = 92;
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    InterlockedExchange(&stop_moving, 1);
    WaitForSingleObject(mover, INFINITE);
    CloseHandle(mover);
    std::fprintf(stderr, "moved %lu, refused %lu\n", moved, refused);
    return static_cast<int>(status);
}
