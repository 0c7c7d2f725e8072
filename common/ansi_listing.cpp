#include "ansi_listing.h"

#include <cstring>

bool is_missing(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

const char* name_of(WIN32_FIND_DATAA& entry)
{
    entry.cFileName[sizeof entry.cFileName - 1] = '\0';
    return entry.cFileName;
}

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
