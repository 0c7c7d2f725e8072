// The stamp an archive name carries, for the tests that run the programs.
#ifndef TESTS_ARCHIVE_STAMP_H
#define TESTS_ARCHIVE_STAMP_H

#include <ctime>
#include <functional>
#include <string>

// "YYYYMMDD_HHMM" of `moment` in local time.
std::string archive_stamp_of(std::time_t moment);

// The stamp of this minute, as a program started now names its archive.
std::string stamp_now();

// Runs `steps`, given the stamp of the minute they start in, until one
// attempt ends in the minute it began, three attempts at most; false when
// every attempt straddled a minute, or one failed fatally. Programs run one
// after the other (the check and the tool, a text report and a JSON one)
// each name the archive after the minute they run in, and the names compare
// only when both ran in one. So `steps` only runs and records, planting
// again whatever a run changed, and is judged after this returns.
bool in_one_minute(const std::function<void(const std::string& stamp)>& steps);

#endif
