// A folder listed, or one name looked up, by the ANSI calls the tool uses,
// entry by entry: the one loop over FindFirstFileA and FindNextFileA, for
// the tool's choice of a data subfolder, the check's archives and the exact
// look-up.
#ifndef COMMON_ANSI_LISTING_H
#define COMMON_ANSI_LISTING_H

#include <cstdint>

#include "platform/platform.h"

struct AnsiListing {
    HANDLE search;
    WIN32_FIND_DATAA entry;
    bool first_pending;    // the entry FindFirstFileA gave is not yet delivered
    std::uint32_t entries; // delivered so far
    DWORD error;           // once stopped: 0 at the listing's own end, else why
};

// Whether the platform's error says that nothing is there.
bool is_missing(DWORD error);

// An entry's name, terminated even if the platform failed to terminate it.
const char* name_of(WIN32_FIND_DATAA& entry);

// Begins listing `pattern` ("<folder>\*", or one name). False, with
// `error`, when nothing could be listed: is_missing(error) says that nothing
// is there.
bool begin_ansi_listing(AnsiListing& listing, const char* pattern);

// The next entry, its name terminated; nullptr once the listing has
// stopped, which closes it. Any stop but the listing's own end (`error` 0)
// may have left entries unread.
WIN32_FIND_DATAA* next_ansi_entry(AnsiListing& listing);

// Closes a listing left before it stopped.
void end_ansi_listing(AnsiListing& listing);

#endif
