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
