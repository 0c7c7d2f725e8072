// The name a run gives an archive, read back: what the check counts and the
// prune program may remove.
#ifndef COMMON_ARCHIVE_NAME_H
#define COMMON_ARCHIVE_NAME_H

#include <cstddef>
#include <cstdint>

#include "path_buffer.h"
#include "platform/platform.h"

constexpr std::size_t archive_name_length = sizeof "user_YYYYMMDD_HHMM.mdb" - 1;

// Whether `stamp` is a moment of the calendar an archive name can carry: a
// year of four digits, a month, a day of that month, an hour and a minute.
bool is_calendar_stamp(const LocalStamp& stamp);

// True, with `stamp` filled, for a name exactly as a run writes it,
// "user_YYYYMMDD_HHMM.mdb" in lower case with a calendar moment; false for
// every other name, look-alikes and other letter case among them.
bool read_archive_name(const char* name, LocalStamp& stamp);

// The same for a name of `length` wide characters (not terminated), as a
// wide listing gives it: an archive's name is ASCII, so any other character
// makes it none. `ansi` receives the name, for the report.
bool read_wide_archive_name(const WCHAR* name, std::size_t length, LocalStamp& stamp,
                            char (&ansi)[archive_name_length + 1]);

// The stamp as one number, YYYYMMDDHHMM: archive names sort as their
// numbers do, so that name order is time order.
std::uint64_t stamp_number(const LocalStamp& stamp);

#endif
