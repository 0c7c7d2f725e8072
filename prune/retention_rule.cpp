#include "retention_rule.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "common/archive_name.h"
#include "platform/platform.h"

void begin_newest_stamps(NewestStamps& stamps, std::uint32_t keep)
{
    // Between 1 and keep_limit, so the heap never outgrows its array: 0 becomes 1, 10000 becomes
    // 9999.
    stamps.keep = keep < 1 ? 1 : (keep > keep_limit ? keep_limit : keep);
    stamps.held = 0;
    stamps.seen = 0;
    stamps.newest = 0;
}

static void swap_kept(KeptArchive& a, KeptArchive& b)
{
    const KeptArchive was = a;
    a = b;
    b = was;
}

static void sift_up(NewestStamps& stamps, std::uint32_t at)
{
    if (at >= keep_limit)
        return;
    while (at > 0) {
        const std::uint32_t parent = (at - 1) / 2;
        if (stamps.heap[parent].stamp <= stamps.heap[at].stamp)
            return;
        swap_kept(stamps.heap[parent], stamps.heap[at]);
        at = parent;
    }
}

static void sift_down(NewestStamps& stamps, std::uint32_t at)
{
    for (;;) {
        const std::uint32_t left = 2 * at + 1;
        const std::uint32_t right = left + 1;
        std::uint32_t least = at;
        if (left < stamps.held && stamps.heap[left].stamp < stamps.heap[least].stamp)
            least = left;
        if (right < stamps.held && stamps.heap[right].stamp < stamps.heap[least].stamp)
            least = right;
        if (least == at)
            return;
        swap_kept(stamps.heap[least], stamps.heap[at]);
        at = least;
    }
}

bool note_listed_stamp(NewestStamps& stamps, std::uint64_t stamp)
{
    // A count past 2^32 names would only make keep_from rise: saturate.
    if (stamps.seen != UINT32_MAX)
        stamps.seen++;
    return stamps.held < stamps.keep || stamp > stamps.heap[0].stamp;
}

static void keep_kept(NewestStamps& stamps, const KeptArchive& kept)
{
    if (kept.stamp > stamps.newest)
        stamps.newest = kept.stamp;
    if (stamps.held < stamps.keep) {
        stamps.heap[stamps.held] = kept;
        sift_up(stamps, stamps.held++);
        return;
    }
    if (kept.stamp <= stamps.heap[0].stamp)
        return;
    stamps.heap[0] = kept;
    sift_down(stamps, 0);
}

void keep_stamp(NewestStamps& stamps, std::uint64_t stamp)
{
    KeptArchive kept = {};
    kept.stamp = stamp;
    keep_kept(stamps, kept);
}

// An id of 0 is none: a file system without file ids answers 0 for every
// file ([MS-FSCC] 2.4.22), and a cleared identity holds 0 too.
static bool is_no_id(const FileIdentity& identity)
{
    static const unsigned char none[sizeof identity.id] = {};
    return std::memcmp(identity.id, none, sizeof none) == 0;
}

bool is_same_file(const FileIdentity& a, const FileIdentity& b)
{
    return !is_no_id(a) && a.volume == b.volume && std::memcmp(a.id, b.id, sizeof a.id) == 0;
}

void keep_archive(NewestStamps& stamps, std::uint64_t stamp, const FileIdentity& identity)
{
    for (std::uint32_t at = 0; at < stamps.held; at++) {
        KeptArchive& kept = stamps.heap[at];
        if (!is_same_file(kept.identity, identity))
            continue;
        if (stamp > kept.stamp) {
            kept.stamp = stamp;
            if (stamp > stamps.newest)
                stamps.newest = stamp;
            sift_down(stamps, at);
        }
        return;
    }
    KeptArchive kept;
    kept.stamp = stamp;
    kept.identity = identity;
    keep_kept(stamps, kept);
}

static bool identity_sorts_first(const KeptArchive& a, const KeptArchive& b)
{
    if (a.identity.volume != b.identity.volume)
        return a.identity.volume < b.identity.volume;
    return std::memcmp(a.identity.id, b.identity.id, sizeof a.identity.id) < 0;
}

bool kept_share_a_file(NewestStamps& stamps)
{
    KeptArchive* const first = stamps.heap;
    KeptArchive* const end = stamps.heap + stamps.held;
    std::sort(first, end, identity_sorts_first);
    bool shared = false;
    for (std::uint32_t at = 1; at < stamps.held && !shared; at++)
        shared = is_same_file(stamps.heap[at - 1].identity, stamps.heap[at].identity);
    // Stamps in ascending order are a min-heap.
    std::sort(first, end,
              [](const KeptArchive& a, const KeptArchive& b) { return a.stamp < b.stamp; });
    return shared;
}

bool is_later_than_now(bool clock_known, std::uint64_t now_stamp, std::uint64_t stamp)
{
    return clock_known && stamp > now_stamp;
}

std::uint64_t calendar_minutes(const LocalStamp& stamp)
{
    // Days before the month, counted from March so that a leap day falls last.
    const std::uint64_t year = stamp.month > 2 ? stamp.year : stamp.year - 1u;
    const std::uint64_t month = stamp.month > 2 ? stamp.month - 3u : stamp.month + 9u;
    // The month term gives 0, 31, 61 and 92 days before March, April, May and June. 2024-02-29
    // counts as day 29 of month 11 of 2023 and gives 739250; 2024-03-01 gives 739251, one day on.
    const std::uint64_t days =
        365 * year + year / 4 - year / 100 + year / 400 + (153 * month + 2) / 5 + stamp.day - 1;
    return (days * 24 + stamp.hour) * 60 + stamp.minute;
}

namespace {

// The rules of one year, as asked of the zone.
struct YearRules {
    bool known;
    bool read;
    WORD year;
    TIME_ZONE_INFORMATION rules;
};

// The zone set, read once a run, and the rules of the years last asked
// for: a folder listed out of name order (ext4 lists by hash) gives stamps
// of its few years in turn, and each year's rules are asked once.
struct ZoneRules {
    bool dynamic_known;
    DYNAMIC_TIME_ZONE_INFORMATION dynamic;
    YearRules years[8];
    std::size_t next; // the entry the next new year takes
};
ZoneRules zone;
std::uint64_t utc_now_minutes;

constexpr std::uint64_t intervals_per_minute = 600000000;
// 1601-01-01 00:00, where FILETIME counts from.
const LocalStamp file_time_epoch = {1601, 1, 1, 0, 0};

const YearRules& rules_of_year(WORD year)
{
    const YearRules* const found =
        std::find_if(std::begin(zone.years), std::end(zone.years),
                     [year](const YearRules& known) { return known.known && known.year == year; });
    if (found != std::end(zone.years))
        return *found;
    YearRules& asked = zone.years[zone.next];
    zone.next = (zone.next + 1) % (sizeof zone.years / sizeof zone.years[0]);
    asked.known = true;
    asked.year = year;
    asked.read = GetTimeZoneInformationForYear(year, zone.dynamic_known ? &zone.dynamic : nullptr,
                                               &asked.rules) != FALSE;
    // With daylight saving time turned off, the clock keeps standard time
    // all year, whatever the zone's rules.
    if (asked.read && zone.dynamic_known && zone.dynamic.DynamicDaylightTimeDisabled) {
        asked.rules.DaylightDate.wMonth = 0;
        asked.rules.DaylightBias = asked.rules.StandardBias;
    }
    return asked;
}

// Whether the UTC moment `minutes` reads as `stamp` by `rules`.
bool reads_as(std::uint64_t minutes, const TIME_ZONE_INFORMATION& rules, const LocalStamp& stamp)
{
    const std::uint64_t epoch = calendar_minutes(file_time_epoch);
    if (minutes < epoch)
        return false;
    const std::uint64_t intervals = (minutes - epoch) * intervals_per_minute;
    const FILETIME file_time = {static_cast<DWORD>(intervals), static_cast<DWORD>(intervals >> 32)};
    SYSTEMTIME universal;
    SYSTEMTIME local;
    if (!FileTimeToSystemTime(&file_time, &universal) ||
        !SystemTimeToTzSpecificLocalTime(&rules, &universal, &local))
        return false;
    return local.wYear == stamp.year && local.wMonth == stamp.month && local.wDay == stamp.day &&
           local.wHour == stamp.hour && local.wMinute == stamp.minute;
}

} // namespace

void begin_age_rule()
{
    zone.dynamic_known = GetDynamicTimeZoneInformation(&zone.dynamic) != TIME_ZONE_ID_INVALID;
    for (YearRules& known : zone.years)
        known.known = false;
    zone.next = 0;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    const std::uint64_t intervals = (std::uint64_t{now.dwHighDateTime} << 32) | now.dwLowDateTime;
    utc_now_minutes = calendar_minutes(file_time_epoch) + intervals / intervals_per_minute;
}

bool latest_moment_of(const LocalStamp& stamp, std::uint64_t& minutes)
{
    if (stamp.year < file_time_epoch.year)
        return false;
    const YearRules& year = rules_of_year(stamp.year);
    if (!year.read)
        return false;
    const TIME_ZONE_INFORMATION& rules = year.rules;
    // UTC is local time plus the bias: the year's two offsets give the two
    // moments a local time can stand for. Each is read back: one that reads
    // as the stamp is a moment it names, and of two (the hour repeated in
    // autumn) the later counts. A time neither reads as (the hour skipped in
    // spring) never was on the clock: the later of the two counts too.
    const std::uint64_t local = calendar_minutes(stamp);
    const std::int64_t biases[] = {std::int64_t{rules.Bias} + rules.StandardBias,
                                   std::int64_t{rules.Bias} + rules.DaylightBias};
    bool found = false;
    std::uint64_t latest = 0;
    std::uint64_t latest_named = 0;
    for (std::int64_t bias : biases) {
        const std::uint64_t moment =
            static_cast<std::uint64_t>(static_cast<std::int64_t>(local) + bias);
        if (moment > latest)
            latest = moment;
        if (reads_as(moment, rules, stamp) && (!found || moment > latest_named)) {
            latest_named = moment;
            found = true;
        }
    }
    minutes = found ? latest_named : latest;
    return true;
}

FolderRule rule_of(const NewestStamps& stamps, bool by_age, bool clock_known, const LocalStamp& now,
                   std::uint32_t max_age_days)
{
    FolderRule rule = {};
    rule.clock_known = clock_known;
    if (clock_known)
        rule.now_stamp = stamp_number(now);
    // Only a full heap has a least kept stamp, and only names beyond it can
    // lie below it.
    rule.keep_from =
        stamps.held == stamps.keep && stamps.seen > stamps.held ? stamps.heap[0].stamp : 0;
    rule.newest = stamps.newest;
    rule.by_age = by_age && clock_known;
    if (rule.by_age) {
        rule.now_minutes = utc_now_minutes;
        rule.age_minutes = std::uint64_t{max_age_days} * 24 * 60;
    }
    return rule;
}

bool is_to_remove(const FolderRule& rule, const LocalStamp& stamp)
{
    const std::uint64_t number = stamp_number(stamp);
    if (is_later_than_now(rule.clock_known, rule.now_stamp, number))
        return false;
    if (number < rule.keep_from)
        return true;
    if (!rule.by_age || number >= rule.newest)
        return false;
    std::uint64_t moment = 0;
    if (!latest_moment_of(stamp, moment) || moment >= rule.now_minutes)
        return false;
    return rule.now_minutes - moment > rule.age_minutes;
}
