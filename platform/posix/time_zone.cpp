// The time zone's rules as Windows gives them, from the C library's (which
// follow TZ), and the conversions between SYSTEMTIME and FILETIME.
#include <cstring>
#include <ctime>

#include "posix_platform.h"

namespace {

// 100-nanosecond intervals from 1601-01-01 to 1970-01-01.
constexpr std::int64_t unix_epoch_in_intervals = 116444736000000000LL;
constexpr std::int64_t intervals_per_second = 10000000;

std::int64_t intervals_of(const FILETIME& time)
{
    return static_cast<std::int64_t>((std::uint64_t{time.dwHighDateTime} << 32) |
                                     time.dwLowDateTime);
}

void set_system_time(const struct tm& from, SYSTEMTIME& to)
{
    to.wYear = static_cast<WORD>(from.tm_year + 1900);
    to.wMonth = static_cast<WORD>(from.tm_mon + 1);
    to.wDayOfWeek = static_cast<WORD>(from.tm_wday);
    to.wDay = static_cast<WORD>(from.tm_mday);
    to.wHour = static_cast<WORD>(from.tm_hour);
    to.wMinute = static_cast<WORD>(from.tm_min);
    to.wSecond = static_cast<WORD>(from.tm_sec);
    to.wMilliseconds = 0;
}

// Seconds since 1970 of a SYSTEMTIME read as UTC; false for one Windows
// refuses (a year before 1601 or after 30827, a field out of range).
bool seconds_of(const SYSTEMTIME& time, std::time_t& seconds)
{
    static const int days_in[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (time.wYear < 1601 || time.wYear > 30827 || time.wMonth < 1 || time.wMonth > 12 ||
        time.wDay < 1 || time.wDay > days_in[time.wMonth - 1] || time.wHour > 23 ||
        time.wMinute > 59 || time.wSecond > 59 || time.wMilliseconds > 999)
        return false;
    const bool leap = (time.wYear % 4 == 0 && time.wYear % 100 != 0) || time.wYear % 400 == 0;
    if (time.wMonth == 2 && time.wDay == 29 && !leap)
        return false;
    struct tm fields = {};
    fields.tm_year = time.wYear - 1900;
    fields.tm_mon = time.wMonth - 1;
    fields.tm_mday = time.wDay;
    fields.tm_hour = time.wHour;
    fields.tm_min = time.wMinute;
    fields.tm_sec = time.wSecond;
    seconds = timegm(&fields);
    return true;
}

} // namespace

BOOL SystemTimeToFileTime(const SYSTEMTIME* time, FILETIME* file_time)
{
    std::time_t seconds = 0;
    if (!seconds_of(*time, seconds)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::uint64_t intervals = static_cast<std::uint64_t>(
        unix_epoch_in_intervals + seconds * intervals_per_second + time->wMilliseconds * 10000LL);
    file_time->dwLowDateTime = static_cast<DWORD>(intervals);
    file_time->dwHighDateTime = static_cast<DWORD>(intervals >> 32);
    return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* file_time, SYSTEMTIME* time)
{
    const std::int64_t intervals = intervals_of(*file_time);
    if (intervals < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::int64_t since_1970 = intervals - unix_epoch_in_intervals;
    std::int64_t seconds = since_1970 / intervals_per_second;
    std::int64_t rest = since_1970 % intervals_per_second;
    if (rest < 0) {
        seconds--;
        rest += intervals_per_second;
    }
    const std::time_t whole = static_cast<std::time_t>(seconds);
    struct tm fields;
    if (gmtime_r(&whole, &fields) == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    set_system_time(fields, *time);
    time->wMilliseconds = static_cast<WORD>(rest / 10000);
    return TRUE;
}

DWORD GetDynamicTimeZoneInformation(DYNAMIC_TIME_ZONE_INFORMATION* zone)
{
    std::memset(zone, 0, sizeof *zone);
    tzset();
    return TIME_ZONE_ID_UNKNOWN;
}

BOOL GetTimeZoneInformationForYear(WORD year, DYNAMIC_TIME_ZONE_INFORMATION* /*zone*/,
                                   TIME_ZONE_INFORMATION* rules)
{
    std::memset(rules, 0, sizeof *rules);
    // The least and the greatest offset of the year, read at noon UTC of
    // each of its days: a change of offset lasts longer than a day wherever
    // one is made. Windows gives a year two offsets; the C library marks a
    // change of the standard offset itself (Moscow: +4 all year to
    // 2014-10-26, then +3) as no daylight saving time, and the year's first
    // offset alone would then stand for the rest of it.
    struct tm first = {};
    first.tm_year = year - 1900;
    first.tm_mday = 1;
    first.tm_hour = 12;
    const std::time_t start = timegm(&first);
    bool seen = false;
    long least_offset = 0;
    long greatest_offset = 0;
    for (int day = 0; day < 366; day++) {
        const std::time_t at = start + static_cast<std::time_t>(day) * 24 * 60 * 60;
        struct tm local;
        if (localtime_r(&at, &local) == nullptr)
            return FALSE;
        if (local.tm_year != year - 1900)
            break;
        if (!seen || local.tm_gmtoff < least_offset)
            least_offset = local.tm_gmtoff;
        if (!seen || local.tm_gmtoff > greatest_offset)
            greatest_offset = local.tm_gmtoff;
        seen = true;
    }
    const bool two_offsets = greatest_offset != least_offset;
    rules->Bias = static_cast<LONG>(-least_offset / 60);
    rules->StandardBias = 0;
    rules->DaylightBias = static_cast<LONG>(-(greatest_offset - least_offset) / 60);
    rules->StandardDate.wMonth = two_offsets ? 1 : 0;
    rules->DaylightDate.wMonth = two_offsets ? 1 : 0;
    return TRUE;
}

BOOL SystemTimeToTzSpecificLocalTime(const TIME_ZONE_INFORMATION* rules,
                                     const SYSTEMTIME* universal, SYSTEMTIME* local)
{
    std::time_t seconds = 0;
    if (!seconds_of(*universal, seconds)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    struct tm fields;
    if (rules != nullptr && rules->DaylightDate.wMonth == 0) {
        // Standard time alone, the year's offset.
        const std::time_t shifted = seconds - static_cast<std::time_t>(rules->Bias) * 60;
        if (gmtime_r(&shifted, &fields) == nullptr)
            return FALSE;
    } else if (localtime_r(&seconds, &fields) == nullptr) {
        return FALSE;
    }
    set_system_time(fields, *local);
    return TRUE;
}
