// Which archives of one folder go: all but the N newest, and, when asked,
// those older than a number of days, the newest always kept. Decided from
// the stamps in the names alone, in fixed memory whatever their number.
#ifndef PRUNE_RETENTION_RULE_H
#define PRUNE_RETENTION_RULE_H

#include <cstdint>

#include "common/path_buffer.h"

// The most archives a folder may be asked to keep, and the oldest age asked
// for: the kept stamps are a fixed array of this many, about 78 KiB.
constexpr std::uint32_t keep_limit = 9999;
constexpr std::uint32_t max_age_limit = 36500; // days, about a hundred years

// The `keep` greatest stamps of confirmed archives, as a min-heap: the least
// kept stamp is the first. Each is one archive's: a folder's wide listing
// names each entry once, by its true name, and only an entry that opens as
// a plain file of exactly that name is kept.
struct NewestStamps {
    std::uint64_t heap[keep_limit];
    std::uint32_t keep;
    std::uint32_t held;
    std::uint32_t seen;   // every name listed as an archive's
    std::uint64_t newest; // of the kept, so of the confirmed
};

void begin_newest_stamps(NewestStamps& stamps, std::uint32_t keep);
// Counts a name listed as an archive's. True when its stamp would be kept:
// the caller then confirms the entry and, if it is an archive, keeps the
// stamp. A link or a look-alike listed under an archive's name must not
// take one of the N places, or be the newest that stays: a real archive
// would go in its stead.
bool note_listed_stamp(NewestStamps& stamps, std::uint64_t stamp);
void keep_stamp(NewestStamps& stamps, std::uint64_t stamp);

// What a folder's first listing decided, all the second one needs.
struct FolderRule {
    std::uint64_t keep_from; // stamps below this go; 0 when nothing lies beyond the N kept
    std::uint64_t newest;    // stays whatever its age
    bool clock_known;        // `now_stamp` is the local time now
    std::uint64_t now_stamp; // as stamp_number reads a stamp
    bool by_age;
    std::uint64_t now_minutes; // the local time now, in minutes of the calendar
    std::uint64_t age_minutes; // older than this goes
};

// `now` is a calendar moment when `clock_known`, and by_age needs it: the
// caller has refused others.
FolderRule rule_of(const NewestStamps& stamps, bool by_age, bool clock_known, const LocalStamp& now,
                   std::uint32_t max_age_days);

// A stamp the clock has not reached never goes; with a clock that gives no
// date, every stamp is judged by the count alone.
bool is_to_remove(const FolderRule& rule, const LocalStamp& stamp);

// Minutes from 0001-01-01 00:00 to a calendar moment, as the proleptic
// Gregorian calendar counts, local time taken as it reads (no time zone).
std::uint64_t calendar_minutes(const LocalStamp& stamp);

#endif
