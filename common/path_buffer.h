// Fixed-size storage shared by every step of a run.
#ifndef COMMON_PATH_BUFFER_H
#define COMMON_PATH_BUFFER_H

#include <cstddef>
#include <cstdint>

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

#endif
