// Which archives of one folder go: all but the N newest, and, when asked,
// those older than a number of days, the newest always kept. Decided from
// the stamps in the names alone, in fixed memory whatever their number.
#ifndef PRUNE_RETENTION_RULE_H
#define PRUNE_RETENTION_RULE_H

#include <cstdint>

#include "common/path_buffer.h"

// The most archives a folder may be asked to keep, and the oldest age asked
// for: the kept archives are a fixed array of this many, 32 bytes each,
// about 312 KiB.
constexpr std::uint32_t keep_limit = 9999;
constexpr std::uint32_t max_age_limit = 36500; // days, about a hundred years

// A file's identity, as its open handle gives it: its volume's serial
// number and its id on that volume. Two names of one file (a hard link)
// have one identity. With an id of 0 it is no file's: a file system
// without ids answers 0, and a file of one name, which is asked no id, or
// one not yet asked, has its identity cleared.
struct FileIdentity {
    std::uint64_t volume;
    unsigned char id[16];
};

struct KeptArchive {
    std::uint64_t stamp;
    FileIdentity identity; // asked of the open archive once it is confirmed
};

// The `keep` greatest stamps of confirmed archives of `keep` distinct
// files, as a min-heap: the least kept stamp is the first. A folder is
// listed once collecting the greatest stamps of names listed as archives'
// (keep_stamp), and each kept one is then confirmed and its file's
// identity asked (confirm_kept in prune_folder.cpp); only when one is
// refused, or two are one file, is the folder listed once more, each entry
// confirmed as it is listed before it is kept (keep_archive).
struct NewestStamps {
    KeptArchive heap[keep_limit];
    std::uint32_t keep;
    std::uint32_t held;
    std::uint32_t seen;   // every name listed as an archive's
    std::uint64_t newest; // of the kept
};

void begin_newest_stamps(NewestStamps& stamps, std::uint32_t keep);
// Counts a name listed as an archive's. True when its stamp would be kept:
// a link or a look-alike listed under an archive's name must not take one
// of the N places, or be the newest that stays, or a real archive would go
// in its stead, so the caller keeps it only once it is confirmed, or
// confirms every stamp kept once the listing has ended.
bool note_listed_stamp(NewestStamps& stamps, std::uint64_t stamp);
// Keeps a stamp whose file is not yet known: its identity is cleared.
void keep_stamp(NewestStamps& stamps, std::uint64_t stamp);
// Keeps the confirmed archive `stamp` of the file `identity`. A file kept
// already under another name takes no second place: it is kept under the
// later of its two stamps.
void keep_archive(NewestStamps& stamps, std::uint64_t stamp, const FileIdentity& identity);
// Whether two identities are one file's; one with an id of 0 is never.
bool is_same_file(const FileIdentity& a, const FileIdentity& b);
// True when two of the kept stamps are one file's, every identity asked.
// Sorts the heap: it is made a heap again, in stamp order.
bool kept_share_a_file(NewestStamps& stamps);

// Whether a stamp is one the clock has not reached: a clock that was wrong
// once, or another zone. Such an archive takes no place, or the archives
// made from now on would go in its stead, this logon's among them; and it
// never goes. With a clock that gives no date, every stamp counts.
bool is_later_than_now(bool clock_known, std::uint64_t now_stamp, std::uint64_t stamp);

// What a folder's listings decided, all the one that removes needs.
struct FolderRule {
    std::uint64_t keep_from; // stamps below this go; 0 when nothing lies beyond the N kept
    std::uint64_t newest;    // stays whatever its age
    bool clock_known;        // `now_stamp` is the local time now
    std::uint64_t now_stamp; // as stamp_number reads a stamp
    bool by_age;
    std::uint64_t now_minutes; // UTC now, in minutes of the calendar (calendar_minutes)
    std::uint64_t age_minutes; // older than this goes
};

// Reads UTC now and the time zone set, once a run, before the first
// rule_of: the age rule counts the time that has passed since a stamp's
// moment, not the difference of two wall-clock readings, which across a
// change to daylight saving time is an hour more.
void begin_age_rule();

// `now` is a calendar moment when `clock_known`, and by_age needs it: the
// caller has refused others.
FolderRule rule_of(const NewestStamps& stamps, bool by_age, bool clock_known, const LocalStamp& now,
                   std::uint32_t max_age_days);

// A stamp the clock has not reached never goes; with a clock that gives no
// date, every stamp is judged by the count alone. By age, a stamp goes when
// more than DAYS x 24 hours have passed since it: its local time read as
// UTC by the zone's rules for its date, a time the autumn change repeats as
// its later reading and a time the spring change skips as its latest, so
// that nothing goes early. A stamp the rules cannot read (a year before
// 1601) never goes by age.
bool is_to_remove(const FolderRule& rule, const LocalStamp& stamp);

// Minutes from 0001-01-01 00:00 to a calendar moment, as the proleptic
// Gregorian calendar counts, the time taken as it reads (no time zone).
std::uint64_t calendar_minutes(const LocalStamp& stamp);

// The latest UTC moment, in calendar minutes, whose local time by the
// zone's rules is `stamp`; false when the rules cannot say.
bool latest_moment_of(const LocalStamp& stamp, std::uint64_t& minutes);

#endif
