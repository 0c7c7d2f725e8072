// Windows paths the tool composes, as the POSIX host spells them.
#ifndef PLATFORM_POSIX_HOST_PATH_H
#define PLATFORM_POSIX_HOST_PATH_H

#include <climits>
#include <cstddef>

constexpr std::size_t host_path_size = PATH_MAX;

// Copies `windows_path` with every backslash turned into a slash, read by
// character in the ANSI code page; false when it would not fit.
bool to_host_path(const char* windows_path, char* host_path, std::size_t host_path_room);

// True when the first `length` bytes of `text` hold a backslash that
// to_host_path would turn into a separator.
bool holds_backslash(const char* text, std::size_t length);

#endif
