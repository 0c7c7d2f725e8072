// Fixed-size storage shared by every step of a run.
#ifndef COMMON_PATH_BUFFER_H
#define COMMON_PATH_BUFFER_H

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

// Room for one NUL-terminated string of at most 127 bytes.
constexpr std::size_t path_buffer_size = 128;

struct PathBuffer {
    char text[path_buffer_size];
};

// The part of the local wall-clock time that an archive name carries.
struct LocalStamp {
    std::uint16_t year;
    std::uint16_t month;
    std::uint16_t day;
    std::uint16_t hour;
    std::uint16_t minute;
};

// Sets all 128 bytes to zero.
void clear_path_buffer(PathBuffer& buffer);

// Copies `text` whole, or refuses: when it does not fit, the buffer is left
// cleared and false is returned.
bool copy_into_path_buffer(PathBuffer& buffer, const char* text);

// The same into the `room` units at `into`, its NUL among them.
bool copy_whole(const char* text, char* into, std::size_t room);

// `folder`, `separator` and `name`, whole, into the `room` units at `into`,
// its NUL among them: the one way a path is made of a folder's path and a
// name. False, with those units cleared, when it does not fit: a cut path
// could name another file.
bool join_path(const char* folder, char separator, const char* name, char* into, std::size_t room);
bool join_path(const WCHAR* folder, WCHAR separator, const WCHAR* name, WCHAR* into,
               std::size_t room);

#endif
