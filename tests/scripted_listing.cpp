/*
 * Answers the Win32 file search calls and GetACP from a script in memory instead of the disk. A
 * pattern ending in "\*" opens a listing that hands out the script's entries in order; other
 * patterns look up a single name. Both kinds of search return the address of a marker as their
 * handle, which tells FindNextFileA how to go on. The state is global with one listing position,
 * so a second listing restarts the first.
 */
#include "scripted_listing.h"

#include <cstring>

#include "platform/platform.h"

namespace {

ListingScript current;
std::size_t next_entry = 0;
// Counts both kinds of search and is not reset by a new script.
int open_searches = 0;
int listings = 0;
int listing_marker;
int look_up_marker;
bool look_up_again = false;
ScriptedEntry looked_up;

// Repeated values weight the choice: four of the eight slots let the listing open, so half of all
// byte values do.
const std::uint32_t open_errors[] = {0,
                                     0,
                                     0,
                                     0,
                                     ERROR_FILE_NOT_FOUND,
                                     ERROR_PATH_NOT_FOUND,
                                     ERROR_ACCESS_DENIED,
                                     ERROR_TOO_MANY_OPEN_FILES};
const std::uint32_t end_errors[] = {ERROR_NO_MORE_FILES, ERROR_NO_MORE_FILES, ERROR_NO_MORE_FILES,
                                    ERROR_GEN_FAILURE, ERROR_ACCESS_DENIED};
const LookUpKind look_ups[] = {look_up_exact,     look_up_exact,       look_up_exact,
                               look_up_exact,     look_up_letter_case, look_up_letter_case,
                               look_up_not_found, look_up_failing,     look_up_twice};
const std::uint32_t code_pages[] = {28591, 1252, 932, 936, 949, 950, 65001};

// The name must be shorter than cFileName: the copy has no bound of its own, and the terminating
// null comes from the memset.
void fill(WIN32_FIND_DATAA* entry, const ScriptedEntry& scripted)
{
    std::memset(entry, 0, sizeof *entry);
    entry->dwFileAttributes = scripted.attributes;
    std::memcpy(entry->cFileName, scripted.name.data(), scripted.name.size());
}

bool deliver(WIN32_FIND_DATAA* entry)
{
    if (next_entry == current.entries.size()) {
        SetLastError(current.end_error);
        return false;
    }
    fill(entry, current.entries[next_entry++]);
    return true;
}

// ASCII letters, and the Latin-1 letters that code page 1252 pairs.
unsigned char folded(unsigned char byte)
{
    if (byte >= 'a' && byte <= 'z')
        return static_cast<unsigned char>(byte - 'a' + 'A');
    // 0xE9 becomes 0xC9. 0xF7 is left out because it is the division sign, not a letter.
    if (byte >= 0xe0 && byte <= 0xfe && byte != 0xf7)
        return static_cast<unsigned char>(byte - 0x20);
    return byte;
}

bool same_letters_aside(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); i++) {
        if (folded(static_cast<unsigned char>(a[i])) != folded(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// The path's last component, read by character as Windows reads it: the
// second byte of a double-byte character is no separator.
std::string last_component(const char* path)
{
    const char* last = path;
    // Under code page 932 the bytes 94 5C are skipped as a pair, so that 5C does not start a new
    // component. A lead byte right before the terminating null is not skipped as a pair, or the
    // loop would run past the end.
    for (const char* at = path; *at != '\0'; at++) {
        if (*at == '\\')
            last = at + 1;
        else if (IsDBCSLeadByteEx(CP_ACP, static_cast<BYTE>(*at)) && at[1] != '\0')
            at++;
    }
    return last;
}

HANDLE look_up(const char* pattern, WIN32_FIND_DATAA* entry)
{
    const std::string name = last_component(pattern);
    if (current.look_up == look_up_failing) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    for (const ScriptedEntry& scripted : current.entries) {
        bool found = current.look_up == look_up_letter_case
                         ? same_letters_aside(scripted.name, name)
                         : scripted.name == name;
        if (found && current.look_up != look_up_not_found) {
            // Kept so that look_up_twice can deliver the same entry again from FindNextFileA. With
            // look_up_letter_case the caller gets the scripted spelling, not the one it asked for.
            looked_up = scripted;
            look_up_again = current.look_up == look_up_twice;
            fill(entry, scripted);
            open_searches++;
            return &look_up_marker;
        }
    }
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
}

} // namespace

// Input of any length gives a script: a missing header byte keeps its default. The bytes 0, 0, 0,
// 1, 1, 3, 'a', 'b', 'c' give a listing that opens, ends normally, looks up exactly, uses code
// page 1252 and holds one directory "abc".
ListingScript script_from_bytes(const std::uint8_t* data, std::size_t size)
{
    ListingScript script{0, {}, ERROR_NO_MORE_FILES, look_up_exact, 28591, 0};
    std::size_t at = 0;
    if (at < size)
        script.open_error = open_errors[data[at++] % (sizeof open_errors / sizeof *open_errors)];
    if (at < size)
        script.end_error = end_errors[data[at++] % (sizeof end_errors / sizeof *end_errors)];
    if (at < size)
        script.look_up = look_ups[data[at++] % (sizeof look_ups / sizeof *look_ups)];
    if (at < size)
        script.code_page = code_pages[data[at++] % (sizeof code_pages / sizeof *code_pages)];
    while (at + 2 <= size) {
        ScriptedEntry entry;
        entry.attributes =
            (data[at++] & 1u) != 0 ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
        std::size_t length = data[at++];
        // One byte cannot reach the longest name, so 255 adds the next byte: 255 and 4 give 259,
        // which is MAX_PATH - 1. Larger sums are cut to that.
        if (length == 255 && at < size)
            length += data[at++];
        if (length > MAX_PATH - 1)
            length = MAX_PATH - 1;
        std::size_t available = size - at < length ? size - at : length;
        std::string name(reinterpret_cast<const char*>(data + at), available);
        at += available;
        entry.name = name.substr(0, name.find('\0'));
        script.entries.push_back(entry);
    }
    return script;
}

void set_listing_script(const ListingScript& script)
{
    current = script;
    listings = 0;
}

DWORD GetACP()
{
    return current.code_page;
}

HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* entry)
{
    std::size_t length = std::strlen(pattern);
    if (length < 2 || std::strcmp(pattern + length - 2, "\\*") != 0)
        return look_up(pattern, entry);
    if (current.open_error != 0) {
        SetLastError(current.open_error);
        return INVALID_HANDLE_VALUE;
    }
    // Lets the first listing under a script open and makes the ones after it fail.
    if (listings > 0 && current.later_open_error != 0) {
        SetLastError(current.later_open_error);
        return INVALID_HANDLE_VALUE;
    }
    listings++;
    next_entry = 0;
    if (!deliver(entry)) {
        // Replaces the end_error that deliver has just set, so an empty script reports no match.
        // It still counts in listings, but leaves no search to close.
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    open_searches++;
    return &listing_marker;
}

BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* entry)
{
    if (search == &look_up_marker) {
        if (look_up_again) {
            look_up_again = false;
            fill(entry, looked_up);
            return TRUE;
        }
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    if (search != &listing_marker)
        __builtin_trap();
    return deliver(entry) ? TRUE : FALSE;
}

BOOL FindClose(HANDLE search)
{
    // Traps on a foreign handle, such as INVALID_HANDLE_VALUE, and on a close when nothing is
    // open.
    if ((search != &listing_marker && search != &look_up_marker) || open_searches == 0)
        __builtin_trap();
    open_searches--;
    return TRUE;
}

int searches_left_open()
{
    return open_searches;
}

int listings_opened()
{
    return listings;
}
