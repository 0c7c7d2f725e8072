// hold_open [--sharing-delete] FILE PROGRAM [ARGUMENT...]
// Holds FILE open as the application holds its database (read and write, no
// delete sharing) while PROGRAM runs, and exits with PROGRAM's status. With
// --sharing-delete, as a program that may move it itself and lets others do
// so: delete access, every sharing. The program's output goes where this
// helper's goes.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

static std::string quoted(const char* argument)
{
    std::string text = "\"";
    for (const char* p = argument; *p != '\0'; p++) {
        if (*p == '"')
            text += '\\';
        text += *p;
    }
    return text + "\"";
}

int main(int argc, char** argv)
{
    const bool sharing_delete = argc > 1 && std::strcmp(argv[1], "--sharing-delete") == 0;
    const int file = sharing_delete ? 2 : 1;
    if (argc < file + 2) {
        std::fprintf(stderr, "usage: hold_open [--sharing-delete] FILE PROGRAM [ARGUMENT...]\n");
        return 90;
    }
    HANDLE held = sharing_delete
                      ? CreateFileA(argv[file], DELETE | GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)
                      : CreateFileA(argv[file], GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "hold_open: cannot open %s: error %lu\n", argv[file], GetLastError());
        return 91;
    }

    std::string command_line = quoted(argv[file + 1]);
    for (int i = file + 2; i < argc; i++)
        command_line += " " + quoted(argv[i]);

    STARTUPINFOA startup;
    std::memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    if (!CreateProcessA(nullptr, &command_line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process)) {
        std::fprintf(stderr, "hold_open: cannot start %s: error %lu\n", argv[2], GetLastError());
        return 92;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 93;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    CloseHandle(held);
    return static_cast<int>(status);
}
