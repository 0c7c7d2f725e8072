/*
 * Decides which archives of a folder go, from the stamps in their names. On the first listing,
 * begin_newest_stamps sets up a min-heap, note_listed_stamp counts a name and says whether its
 * stamp is worth confirming, and keep_stamp enters a confirmed one. rule_of then reduces the heap
 * to a few numbers, and is_to_remove judges stamps against them on the second listing. The calls
 * must come in that order, since rule_of reads the finished heap.
 */
#include "retention_rule.h"

#include "common/archive_name.h"

void begin_newest_stamps(NewestStamps& stamps, std::uint32_t keep)
{
    // Between 1 and keep_limit, so the heap never outgrows its array: 0 becomes 1, 10000 becomes
    // 9999.
    stamps.keep = keep < 1 ? 1 : (keep > keep_limit ? keep_limit : keep);
    stamps.held = 0;
    stamps.seen = 0;
    stamps.newest = 0;
}

static void swap_stamps(std::uint64_t& a, std::uint64_t& b)
{
    const std::uint64_t was = a;
    a = b;
    b = was;
}

static void sift_up(NewestStamps& stamps, std::uint32_t at)
{
    if (at >= keep_limit)
        return;
    while (at > 0) {
        const std::uint32_t parent = (at - 1) / 2;
        if (stamps.heap[parent] <= stamps.heap[at])
            return;
        swap_stamps(stamps.heap[parent], stamps.heap[at]);
        at = parent;
    }
}

static void sift_down(NewestStamps& stamps)
{
    std::uint32_t at = 0;
    for (;;) {
        const std::uint32_t left = 2 * at + 1;
        const std::uint32_t right = left + 1;
        std::uint32_t least = at;
        if (left < stamps.held && stamps.heap[left] < stamps.heap[least])
            least = left;
        if (right < stamps.held && stamps.heap[right] < stamps.heap[least])
            least = right;
        if (least == at)
            return;
        swap_stamps(stamps.heap[least], stamps.heap[at]);
        at = least;
    }
}

bool note_listed_stamp(NewestStamps& stamps, std::uint64_t stamp)
{
    // A count past 2^32 names would only make keep_from rise: saturate.
    if (stamps.seen != UINT32_MAX)
        stamps.seen++;
    return stamps.held < stamps.keep || stamp > stamps.heap[0];
}

void keep_stamp(NewestStamps& stamps, std::uint64_t stamp)
{
    if (stamp > stamps.newest)
        stamps.newest = stamp;
    if (stamps.held < stamps.keep) {
        stamps.heap[stamps.held] = stamp;
        sift_up(stamps, stamps.held++);
        return;
    }
    if (stamp <= stamps.heap[0])
        return;
    // The least kept stamp gives way: with 3, 5 and 9 kept, a 7 replaces the 3 and sinks until 5
    // is first.
    stamps.heap[0] = stamp;
    sift_down(stamps);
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

FolderRule rule_of(const NewestStamps& stamps, bool by_age, bool clock_known, const LocalStamp& now,
                   std::uint32_t max_age_days)
{
    FolderRule rule = {};
    rule.clock_known = clock_known;
    if (clock_known)
        rule.now_stamp = stamp_number(now);
    // Only a full heap has a least kept stamp, and only names beyond it can
    // lie below it.
    rule.keep_from = stamps.held == stamps.keep && stamps.seen > stamps.held ? stamps.heap[0] : 0;
    rule.newest = stamps.newest;
    rule.by_age = by_age && clock_known;
    if (rule.by_age) {
        rule.now_minutes = calendar_minutes(now);
        rule.age_minutes = std::uint64_t{max_age_days} * 24 * 60;
    }
    return rule;
}

bool is_to_remove(const FolderRule& rule, const LocalStamp& stamp)
{
    const std::uint64_t number = stamp_number(stamp);
    // A stamp later than now leaves here, before the count or the age can judge it.
    if (rule.clock_known && number > rule.now_stamp)
        return false;
    if (number < rule.keep_from)
        return true;
    // With a limit of 30 days, 43200 minutes, an archive exactly that old stays and one a minute
    // older goes, unless it is the newest kept.
    if (!rule.by_age || number >= rule.newest)
        return false;
    // Not after now, as by_age needs the clock: the difference is no less
    // than 0.
    return rule.now_minutes - calendar_minutes(stamp) > rule.age_minutes;
}
