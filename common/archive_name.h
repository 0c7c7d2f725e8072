// The name a run gives an archive, read back: what the check counts and the
// prune program may remove.
#ifndef COMMON_ARCHIVE_NAME_H
#define COMMON_ARCHIVE_NAME_H

#include <cstddef>
#include <cstdint>

#include "archive/path_buffer.h"

constexpr std::size_t archive_name_length = sizeof "user_YYYYMMDD_HHMM.mdb" - 1;

// Whether `stamp` is a moment of the calendar an archive name can carry: a
// year of four digits, a month, a day of that month, an hour and a minute.
bool is_calendar_stamp(const LocalStamp& stamp);

// True, with `stamp` filled, for a name exactly as a run writes it,
// "user_YYYYMMDD_HHMM.mdb" in lower case with a calendar moment; false for
// every other name, look-alikes and other letter case among them.
bool read_archive_name(const char* name, LocalStamp& stamp);

// The stamp as one number, YYYYMMDDHHMM: archive names sort as their
// numbers do, so that name order is time order.
std::uint64_t stamp_number(const LocalStamp& stamp);

#endif
