// The stamp an archive name carries, for the tests that run the programs.
#ifndef TESTS_ARCHIVE_STAMP_H
#define TESTS_ARCHIVE_STAMP_H

#include <ctime>
#include <string>

// "YYYYMMDD_HHMM" of `moment` in local time.
std::string archive_stamp_of(std::time_t moment);

// The stamp of this minute, as a program started now names its archive.
std::string stamp_now();

#endif
