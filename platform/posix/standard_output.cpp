// Standard output and error as Windows handles: descriptors 1 and 2.
#include <unistd.h>

#include <cerrno>

#include "last_error.h"
#include "posix_platform.h"

HANDLE GetStdHandle(DWORD which)
{
    if (which == STD_OUTPUT_HANDLE)
        return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(STDOUT_FILENO));
    if (which == STD_ERROR_HANDLE)
        return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(STDERR_FILENO));
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
}

BOOL GetConsoleMode(HANDLE, DWORD*)
{
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

BOOL WriteConsoleW(HANDLE, const WCHAR*, DWORD, DWORD*, void*)
{
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

BOOL WriteFile(HANDLE file, const void* bytes, DWORD length, DWORD* written, OVERLAPPED*)
{
    const int descriptor = static_cast<int>(reinterpret_cast<std::intptr_t>(file));
    const char* next = static_cast<const char*>(bytes);
    DWORD done = 0;
    while (done < length) {
        ssize_t count = write(descriptor, next + done, length - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            set_last_error_from_errno(count < 0 ? errno : EIO);
            break;
        }
        done += static_cast<DWORD>(count);
    }
    if (written != nullptr)
        *written = done;
    return done == length ? TRUE : FALSE;
}
