#include "ansi_listing.h"

#include <cstring>

#include "exact_look_up.h"

bool begin_ansi_listing(AnsiListing& listing, const char* pattern)
{
    std::memset(&listing.entry, 0, sizeof listing.entry);
    listing.entries = 0;
    listing.error = 0;
    listing.first_pending = false;
    listing.search = FindFirstFileA(pattern, &listing.entry);
    if (listing.search == INVALID_HANDLE_VALUE) {
        listing.error = GetLastError();
        return false;
    }
    listing.first_pending = true;
    return true;
}

WIN32_FIND_DATAA* next_ansi_entry(AnsiListing& listing)
{
    if (listing.search == INVALID_HANDLE_VALUE)
        return nullptr;
    if (listing.first_pending) {
        listing.first_pending = false;
    } else if (!FindNextFileA(listing.search, &listing.entry)) {
        const DWORD error = GetLastError();
        listing.error = error == ERROR_NO_MORE_FILES ? 0 : error;
        end_ansi_listing(listing);
        return nullptr;
    }
    listing.entries++;
    name_of(listing.entry);
    return &listing.entry;
}

void end_ansi_listing(AnsiListing& listing)
{
    if (listing.search == INVALID_HANDLE_VALUE)
        return;
    FindClose(listing.search);
    listing.search = INVALID_HANDLE_VALUE;
}
