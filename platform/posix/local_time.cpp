#include <cstring>
#include <ctime>

#include "posix_platform.h"

void GetLocalTime(SYSTEMTIME* now)
{
    std::memset(now, 0, sizeof *now);

    std::time_t seconds = std::time(nullptr);
    struct tm local;
    if (seconds == static_cast<std::time_t>(-1) || localtime_r(&seconds, &local) == nullptr)
        return;

    now->wYear = static_cast<WORD>(local.tm_year + 1900);
    now->wMonth = static_cast<WORD>(local.tm_mon + 1);
    now->wDayOfWeek = static_cast<WORD>(local.tm_wday);
    now->wDay = static_cast<WORD>(local.tm_mday);
    now->wHour = static_cast<WORD>(local.tm_hour);
    now->wMinute = static_cast<WORD>(local.tm_min);
    now->wSecond = static_cast<WORD>(local.tm_sec);
}

void GetSystemTimeAsFileTime(FILETIME* now)
{
    struct timespec clock = {};
    clock_gettime(CLOCK_REALTIME, &clock);
    // 100-nanosecond intervals since 1601-01-01 UTC.
    const std::uint64_t intervals = 116444736000000000ULL +
                                    static_cast<std::uint64_t>(clock.tv_sec) * 10000000ULL +
                                    static_cast<std::uint64_t>(clock.tv_nsec) / 100;
    now->dwLowDateTime = static_cast<DWORD>(intervals);
    now->dwHighDateTime = static_cast<DWORD>(intervals >> 32);
}
