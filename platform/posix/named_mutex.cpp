// Named mutexes over abstract Unix sockets: a name is held while a socket
// is bound to it, and the kernel unbinds it when the socket closes, by
// ReleaseMutex or by the end of the process, however it ends. An abstract
// address is no file: nothing is left behind. Like a name of Windows'
// "Local\" namespace, each is the account's own (its user id is part of the
// address); unlike Windows' mutex, which only its session can reach, any
// account of the host could bind the same address first, and the waiting
// prune would then stop when its wait ends, removing nothing. Windows gives
// each logon session a "Local\" namespace of its own; the stand-in has one
// session per account unless ARCHIVE_STANDIN_SESSION names another, as the
// tests do for each test process, whose runs would otherwise wait on the
// prunes of every other test running beside them.
#include "named_mutex.h"

#include "last_error.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

struct NamedMutex {
    bool used;
    int bound; // the socket holding the name, or -1
    sockaddr_un address;
    socklen_t address_length;
};

// The programs hold one at a time; a few for the tests.
NamedMutex mutexes[4];

NamedMutex* mutex_of(const void* handle)
{
    NamedMutex* const found =
        std::find_if(std::begin(mutexes), std::end(mutexes), [handle](const NamedMutex& mutex) {
            return mutex.used && static_cast<const void*>(&mutex) == handle;
        });
    return found == std::end(mutexes) ? nullptr : found;
}

// The name's UTF-16 units as UTF-8, after a NUL (an abstract address), the
// user id and the session, when one is named.
bool address_of(const WCHAR* name, sockaddr_un& address, socklen_t& length)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    const std::size_t room = sizeof address.sun_path;
    const char* session = std::getenv("ARCHIVE_STANDIN_SESSION");
    if (session == nullptr)
        session = "";
    const int used = std::snprintf(address.sun_path + 1, room - 1, "uid %u session %s ",
                                   unsigned{getuid()}, session);
    if (used < 0 || static_cast<std::size_t>(used) >= room - 1)
        return false;
    std::size_t at = 1 + static_cast<std::size_t>(used);
    std::size_t units = 0;
    while (name[units] != 0)
        units++;
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, name, static_cast<int>(units), address.sun_path + at,
                            static_cast<int>(room - at), nullptr, nullptr);
    if (units != 0 && bytes <= 0)
        return false;
    at += static_cast<std::size_t>(bytes);
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + at);
    return true;
}

bool try_to_bind(NamedMutex& mutex)
{
    const int bound = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (bound < 0)
        return false;
    if (bind(bound, reinterpret_cast<const sockaddr*>(&mutex.address), mutex.address_length) == 0) {
        mutex.bound = bound;
        return true;
    }
    const int why = errno;
    close(bound);
    errno = why;
    return false;
}

long long now_in_milliseconds()
{
    struct timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

} // namespace

HANDLE CreateMutexW(SECURITY_ATTRIBUTES*, BOOL initial_owner, const WCHAR* name)
{
    for (NamedMutex& mutex : mutexes) {
        if (mutex.used)
            continue;
        if (name == nullptr || !address_of(name, mutex.address, mutex.address_length)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        mutex.used = true;
        mutex.bound = -1;
        if (initial_owner)
            try_to_bind(mutex);
        return static_cast<HANDLE>(&mutex);
    }
    SetLastError(ERROR_TOO_MANY_OPEN_FILES);
    return nullptr;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    NamedMutex* mutex = mutex_of(handle);
    if (mutex == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    if (mutex->bound >= 0)
        return WAIT_OBJECT_0;
    const long long until = now_in_milliseconds() + milliseconds;
    for (;;) {
        if (try_to_bind(*mutex))
            return WAIT_OBJECT_0;
        if (errno != EADDRINUSE) {
            set_last_error_from_errno(errno);
            return WAIT_FAILED;
        }
        if (now_in_milliseconds() >= until)
            return WAIT_TIMEOUT;
        const struct timespec pause = {0, 5000000L};
        nanosleep(&pause, nullptr);
    }
}

BOOL ReleaseMutex(HANDLE handle)
{
    NamedMutex* mutex = mutex_of(handle);
    if (mutex == nullptr || mutex->bound < 0) {
        SetLastError(mutex == nullptr ? ERROR_INVALID_HANDLE : ERROR_NOT_OWNER);
        return FALSE;
    }
    close(mutex->bound);
    mutex->bound = -1;
    return TRUE;
}

bool close_named_mutex(HANDLE handle)
{
    NamedMutex* mutex = mutex_of(handle);
    if (mutex == nullptr)
        return false;
    if (mutex->bound >= 0)
        close(mutex->bound);
    mutex->bound = -1;
    mutex->used = false;
    return true;
}
