#include "path_buffer.h"

#include <cstring>

void clear_path_buffer(PathBuffer& buffer)
{
    std::memset(buffer.text, 0, sizeof buffer.text);
}

bool copy_into_path_buffer(PathBuffer& buffer, const char* text)
{
    return copy_whole(text, buffer.text, sizeof buffer.text);
}

// Written once for ANSI and wide text: the strings' pieces, one after
// another, or nothing.
template <class Unit>
static bool put_whole(const Unit* const (&pieces)[3], std::size_t count, Unit* into,
                      std::size_t room)
{
    std::memset(into, 0, room * sizeof(Unit));
    std::size_t length = 0;
    for (std::size_t piece = 0; piece < count; piece++) {
        for (const Unit* at = pieces[piece]; *at != 0; at++) {
            if (length + 1 >= room) {
                std::memset(into, 0, room * sizeof(Unit));
                return false;
            }
            into[length++] = *at;
        }
    }
    return room > 0;
}

bool copy_whole(const char* text, char* into, std::size_t room)
{
    const char* const pieces[3] = {text, nullptr, nullptr};
    return put_whole(pieces, 1, into, room);
}

bool join_path(const char* folder, char separator, const char* name, char* into, std::size_t room)
{
    const char between[2] = {separator, '\0'};
    const char* const pieces[3] = {folder, between, name};
    return put_whole(pieces, 3, into, room);
}

bool join_path(const WCHAR* folder, WCHAR separator, const WCHAR* name, WCHAR* into,
               std::size_t room)
{
    const WCHAR between[2] = {separator, 0};
    const WCHAR* const pieces[3] = {folder, between, name};
    return put_whole(pieces, 3, into, room);
}
