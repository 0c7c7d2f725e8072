#include "scripted_listing.h"

#include <cstring>

#include "platform/platform.h"

namespace {

ListingScript current;
std::size_t next_entry = 0;
int open_searches = 0;
int marker;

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

bool deliver(WIN32_FIND_DATAA* entry)
{
    if (next_entry == current.entries.size()) {
        SetLastError(current.end_error);
        return false;
    }
    const ScriptedEntry& scripted = current.entries[next_entry++];
    std::memset(entry, 0, sizeof *entry);
    entry->dwFileAttributes = scripted.attributes;
    std::memcpy(entry->cFileName, scripted.name.data(), scripted.name.size());
    return true;
}

} // namespace

ListingScript script_from_bytes(const std::uint8_t* data, std::size_t size)
{
    ListingScript script{0, {}, ERROR_NO_MORE_FILES};
    std::size_t at = 0;
    if (at < size)
        script.open_error = open_errors[data[at++] % (sizeof open_errors / sizeof *open_errors)];
    if (at < size)
        script.end_error = end_errors[data[at++] % (sizeof end_errors / sizeof *end_errors)];
    while (at + 2 <= size) {
        ScriptedEntry entry;
        entry.attributes =
            (data[at++] & 1u) != 0 ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
        std::size_t length = data[at++];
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
}

HANDLE FindFirstFileA(const char*, WIN32_FIND_DATAA* entry)
{
    if (current.open_error != 0) {
        SetLastError(current.open_error);
        return INVALID_HANDLE_VALUE;
    }
    next_entry = 0;
    if (!deliver(entry)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    open_searches++;
    return &marker;
}

BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* entry)
{
    if (search != &marker)
        __builtin_trap();
    return deliver(entry) ? TRUE : FALSE;
}

BOOL FindClose(HANDLE search)
{
    if (search != &marker || open_searches == 0)
        __builtin_trap();
    open_searches--;
    return TRUE;
}

int searches_left_open()
{
    return open_searches;
}
