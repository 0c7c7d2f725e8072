// A directory search that delivers what a script says, linked in place of
// the stand-in's by the fuzz targets and the tests of listing orders.
#ifndef TESTS_SCRIPTED_LISTING_H
#define TESTS_SCRIPTED_LISTING_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ScriptedEntry {
    std::uint32_t attributes;
    std::string name; // as delivered: up to its first NUL, at most 259 bytes
};

// How a search for one name, without wildcards, answers.
enum LookUpKind {
    look_up_exact,       // the entry of exactly that name, as the host answers
    look_up_letter_case, // the first entry of that name, ASCII and Latin-1 letter case aside
    look_up_not_found,   // nothing: the listed name was a look-alike
    look_up_failing,     // the look-up itself fails (access denied)
    look_up_twice,       // the entry, and then again
};

struct ListingScript {
    std::uint32_t open_error; // 0: the search opens; else FindFirstFileA's error
    std::vector<ScriptedEntry> entries;
    std::uint32_t end_error; // the error FindNextFileA ends the listing with
    LookUpKind look_up;
    std::uint32_t code_page;            // what GetACP answers
    std::uint32_t later_open_error = 0; // what a listing after the first fails with
};

// The script read from fuzzer bytes. Layout: the open error's kind, the end
// error's kind, the look-up's kind, the code page's, then entries, each an
// attribute byte, a length byte (with the next byte added when it is 255)
// and that many name bytes.
ListingScript script_from_bytes(const std::uint8_t* data, std::size_t size);

// The listing every search delivers until the next call.
void set_listing_script(const ListingScript& script);

// Searches opened and not yet closed.
int searches_left_open();

// Listings ("<folder>\*") opened since the script was set.
int listings_opened();

#endif
