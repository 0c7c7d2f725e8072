#include "archive_name.h"

#include <cstdio>
#include <cstring>

static bool read_digits(const char* text, std::size_t count, std::uint16_t& value)
{
    value = 0;
    for (std::size_t i = 0; i < count; i++) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = static_cast<std::uint16_t>(value * 10 + (text[i] - '0'));
    }
    return true;
}

static bool is_leap_year(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

bool is_calendar_stamp(const LocalStamp& stamp)
{
    static const int days_in[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (stamp.year < 1 || stamp.year > 9999 || stamp.month < 1 || stamp.month > 12)
        return false;
    const int days = days_in[stamp.month - 1] + (stamp.month == 2 && is_leap_year(stamp.year));
    return stamp.day >= 1 && stamp.day <= days && stamp.hour < 24 && stamp.minute < 60;
}

bool write_archive_name(const LocalStamp& stamp, char (&name)[archive_name_length + 1])
{
    std::memset(name, 0, sizeof name);
    if (!is_calendar_stamp(stamp))
        return false;
    const int written = std::snprintf(name, sizeof name, "user_%04d%02d%02d_%02d%02d.mdb",
                                      static_cast<int>(stamp.year), static_cast<int>(stamp.month),
                                      static_cast<int>(stamp.day), static_cast<int>(stamp.hour),
                                      static_cast<int>(stamp.minute));
    if (written == static_cast<int>(archive_name_length))
        return true;
    std::memset(name, 0, sizeof name);
    return false;
}

bool write_stamp_text(const LocalStamp& stamp, char between, char (&text)[stamp_text_length + 1])
{
    std::memset(text, 0, sizeof text);
    if (!is_calendar_stamp(stamp))
        return false;
    const int written =
        std::snprintf(text, sizeof text, "%04d-%02d-%02d%c%02d:%02d", static_cast<int>(stamp.year),
                      static_cast<int>(stamp.month), static_cast<int>(stamp.day), between,
                      static_cast<int>(stamp.hour), static_cast<int>(stamp.minute));
    if (written == static_cast<int>(stamp_text_length))
        return true;
    std::memset(text, 0, sizeof text);
    return false;
}

bool read_archive_name(const char* name, LocalStamp& stamp)
{
    if (std::strlen(name) != archive_name_length || std::strncmp(name, "user_", 5) != 0 ||
        name[13] != '_' || std::strcmp(name + 18, ".mdb") != 0)
        return false;
    return read_digits(name + 5, 4, stamp.year) && read_digits(name + 9, 2, stamp.month) &&
           read_digits(name + 11, 2, stamp.day) && read_digits(name + 14, 2, stamp.hour) &&
           read_digits(name + 16, 2, stamp.minute) && is_calendar_stamp(stamp);
}

bool read_wide_archive_name(const WCHAR* name, std::size_t length, LocalStamp& stamp,
                            char (&ansi)[archive_name_length + 1])
{
    if (length != archive_name_length)
        return false;
    for (std::size_t i = 0; i < length; i++) {
        if (name[i] == 0 || name[i] >= 0x80)
            return false;
        ansi[i] = static_cast<char>(name[i]);
    }
    ansi[length] = '\0';
    return read_archive_name(ansi, stamp);
}

std::uint64_t stamp_number(const LocalStamp& stamp)
{
    return (
        (((std::uint64_t{stamp.year} * 100 + stamp.month) * 100 + stamp.day) * 100 + stamp.hour) *
            100 +
        stamp.minute);
}

LocalStamp stamp_of_number(std::uint64_t number)
{
    LocalStamp stamp;
    stamp.minute = static_cast<std::uint16_t>(number % 100);
    stamp.hour = static_cast<std::uint16_t>(number / 100 % 100);
    stamp.day = static_cast<std::uint16_t>(number / 10000 % 100);
    stamp.month = static_cast<std::uint16_t>(number / 1000000 % 100);
    stamp.year = static_cast<std::uint16_t>(number / 100000000 % 10000);
    return stamp;
}
