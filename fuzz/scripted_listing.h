// A directory search that delivers what a script says, linked in place of
// the stand-in's for fuzzing the selection.
#ifndef FUZZ_SCRIPTED_LISTING_H
#define FUZZ_SCRIPTED_LISTING_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ScriptedEntry {
    std::uint32_t attributes;
    std::string name; // as delivered: up to its first NUL, at most 259 bytes
};

struct ListingScript {
    std::uint32_t open_error; // 0: the search opens; else FindFirstFileA's error
    std::vector<ScriptedEntry> entries;
    std::uint32_t end_error; // the error FindNextFileA ends the listing with
};

// The script read from fuzzer bytes. Layout: the open error's kind, the end
// error's kind, then entries, each an attribute byte, a length byte (with the
// next byte added when it is 255) and that many name bytes.
ListingScript script_from_bytes(const std::uint8_t* data, std::size_t size);

// The listing every search delivers until the next call.
void set_listing_script(const ListingScript& script);

// Searches opened and not yet closed.
int searches_left_open();

#endif
