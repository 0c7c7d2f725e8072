// Standard output and error as Windows handles: descriptors 1 and 2. A
// terminal is the host's console.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "last_error.h"
#include "posix_platform.h"

static int descriptor_of(HANDLE handle)
{
    return static_cast<int>(reinterpret_cast<std::intptr_t>(handle));
}

HANDLE GetStdHandle(DWORD which)
{
    if (which == STD_OUTPUT_HANDLE)
        return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(STDOUT_FILENO));
    if (which == STD_ERROR_HANDLE)
        return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(STDERR_FILENO));
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
}

// Whether a write to standard output or error may raise SIGPIPE, asked
// when the console is asked: once a run, at a stream's first line, as the
// report asks it, so that a line costs its write alone. A descriptor never
// asked so is asked at each write.
static bool may_raise_pipe_signal(int descriptor);
static bool pipe_signal_known[3];
static bool pipe_signal_possible[3];

BOOL GetConsoleMode(HANDLE console, DWORD* mode)
{
    const int descriptor = descriptor_of(console);
    if (descriptor == STDOUT_FILENO || descriptor == STDERR_FILENO) {
        pipe_signal_known[descriptor] = false;
        pipe_signal_possible[descriptor] = may_raise_pipe_signal(descriptor);
        pipe_signal_known[descriptor] = true;
    }
    if (isatty(descriptor) != 1) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (mode != nullptr)
        *mode = 0;
    return TRUE;
}

// A write to a pipe whose reader has gone raises SIGPIPE, which would end
// the process before it could say that its output was lost. Windows answers
// such a write with an error, ERROR_NO_DATA, and so does the stand-in: the
// signal is blocked for the write, and one the write raised is taken back.
// Only a pipe or a socket raises SIGPIPE: a write to anything else needs no
// masking, which would cost three system calls a line.
static bool may_raise_pipe_signal(int descriptor)
{
    if ((descriptor == STDOUT_FILENO || descriptor == STDERR_FILENO) &&
        pipe_signal_known[descriptor])
        return pipe_signal_possible[descriptor];
    struct stat status;
    return fstat(descriptor, &status) != 0 || S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode);
}

static BOOL write_all(int descriptor, const char* next, DWORD length, DWORD& done, bool was_pending,
                      const sigset_t* pipe_signal)
{
    while (done < length) {
        ssize_t count = write(descriptor, next + done, length - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            const int error = count < 0 ? errno : EIO;
            if (error == EPIPE && !was_pending && pipe_signal != nullptr) {
                const struct timespec now = {0, 0};
                sigtimedwait(pipe_signal, nullptr, &now);
            }
            set_last_error_from_errno(error);
            return FALSE;
        }
        done += static_cast<DWORD>(count);
    }
    return TRUE;
}

BOOL WriteFile(HANDLE file, const void* bytes, DWORD length, DWORD* written, OVERLAPPED*)
{
    const int descriptor = descriptor_of(file);
    const char* next = static_cast<const char*>(bytes);
    DWORD done = 0;
    if (!may_raise_pipe_signal(descriptor)) {
        const BOOL all = write_all(descriptor, next, length, done, false, nullptr);
        if (written != nullptr)
            *written = done;
        return all;
    }
    sigset_t pipe_signal;
    sigset_t previous;
    sigset_t pending;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, &previous);
    const bool was_pending = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
    write_all(descriptor, next, length, done, was_pending, &pipe_signal);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (written != nullptr)
        *written = done;
    return done == length ? TRUE : FALSE;
}

// The terminal reads UTF-8: the text is converted whole, then written.
BOOL WriteConsoleW(HANDLE console, const WCHAR* text, DWORD length, DWORD* written, void*)
{
    char bytes[8192];
    int converted = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), bytes,
                                        static_cast<int>(sizeof bytes), nullptr, nullptr);
    if (length != 0 && converted <= 0)
        return FALSE;
    DWORD sent = 0;
    BOOL all = WriteFile(console, bytes, static_cast<DWORD>(converted), &sent, nullptr);
    if (written != nullptr)
        *written = all ? length : 0;
    return all;
}
