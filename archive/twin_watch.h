// Whether another entry of the listing is a twin of the folder finally
// chosen (a name Windows reads as the same, letter case aside), decided in
// the one pass that finds that folder, in fixed storage.
//
// The one invariant: folding to lower case never makes a name sort earlier.
// A twin has the choice's folded name, which sorts at or after the choice,
// which sorts at or after the greatest folder listed so far; so an entry
// whose folded name sorts before the greatest folder so far is no twin of
// the final choice, and is forgotten. The few others are kept exactly;
// should more be left at once than the watch keeps, the surplus goes into a
// filter, which can only say that a twin may be there.
#ifndef ARCHIVE_TWIN_WATCH_H
#define ARCHIVE_TWIN_WATCH_H

#include <cstddef>
#include <cstdint>

#include "common/path_buffer.h"

constexpr std::size_t twin_watch_capacity = 64;
constexpr std::uint32_t twin_filter_bits = std::uint32_t{1} << 21; // 256 KiB
constexpr unsigned twin_filter_hashes = 7;

struct WatchedName {
    PathBuffer name;
    PathBuffer folded;
};

struct TwinWatch {
    WatchedName kept[twin_watch_capacity];
    std::size_t count;
    std::size_t least;    // of `kept`, the one whose folded name sorts first
    std::size_t greatest; // and last
    bool any_filtered;    // until then `filtered` is not even cleared
    PathBuffer least_filtered;
    PathBuffer greatest_filtered;
    std::uint64_t filtered[twin_filter_bits / 64];
};

void start_twin_watch(TwinWatch& watch);

// An entry was listed, beside a greatest folder so far of `greatest` (empty
// before the first). `name` is the entry's whole name, as listed.
void watch_listed_name(TwinWatch& watch, const char* name, const char* greatest);

// The greatest folder so far rose from `former`, a name that fits a
// PathBuffer whole, to `greatest`: the former is now one more entry that
// may be the twin of what comes.
void watch_greatest_rose(TwinWatch& watch, const char* former, const char* greatest);

enum TwinAnswer {
    no_twin,       // no entry watched is read as `choice`
    twin_found,    // one is, and `twin` holds its name
    twin_possible, // the filter cannot tell: only another listing can
};

// Asked once the listing has ended, of the greatest folder it held.
TwinAnswer find_twin(const TwinWatch& watch, const char* choice, PathBuffer& twin);

#endif
