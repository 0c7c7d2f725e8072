// The name a run gives an archive, written and read back: what the check
// counts and the prune program may remove.
#ifndef COMMON_ARCHIVE_NAME_H
#define COMMON_ARCHIVE_NAME_H

#include <cstddef>
#include <cstdint>

#include "path_buffer.h"
#include "platform/platform.h"

constexpr std::size_t archive_name_length = sizeof "user_YYYYMMDD_HHMM.mdb" - 1;
// The archive's name is the database's, "user.mdb", with the stamp put in
// before its extension: it begins with the database's name less these four
// characters.
constexpr std::size_t archive_name_stem_length = sizeof "user" - 1;

// Whether `stamp` is a moment of the calendar an archive name can carry: a
// year of four digits, a month, a day of that month, an hour and a minute.
bool is_calendar_stamp(const LocalStamp& stamp);

// "user_YYYYMMDD_HHMM.mdb" of `stamp`, the one form read_archive_name reads
// back. False, with `name` cleared, for a stamp that is no calendar moment:
// the name it would give is read as no archive's.
bool write_archive_name(const LocalStamp& stamp, char (&name)[archive_name_length + 1]);

constexpr std::size_t stamp_text_length = sizeof "YYYY-MM-DD HH:MM" - 1;

// "YYYY-MM-DD", `between`, "HH:MM": the moment an archive name carries, as
// the reports show it (the text with a space, the JSON with "T"). False,
// with `text` cleared, for a stamp that is no calendar moment.
bool write_stamp_text(const LocalStamp& stamp, char between, char (&text)[stamp_text_length + 1]);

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
// The stamp a number of stamp_number's is.
LocalStamp stamp_of_number(std::uint64_t number);

#endif
