#include "host_path.h"

#include "posix_platform.h"

// Whether the byte after `byte` is the second byte of its character.
// Windows reads a path by character in the ANSI code page, so that second
// byte is never a separator, even when it has the backslash's value 0x5C.
static bool begins_pair(bool is_second_byte, unsigned char byte)
{
    return !is_second_byte && byte >= 0x80 && IsDBCSLeadByteEx(CP_ACP, byte);
}

bool to_host_path(const char* windows_path, char* host_path, std::size_t host_path_room)
{
    std::size_t i = 0;
    bool is_second_byte = false;
    for (; windows_path[i] != '\0'; i++) {
        if (i + 1 >= host_path_room)
            return false;
        const unsigned char byte = static_cast<unsigned char>(windows_path[i]);
        host_path[i] = byte == '\\' && !is_second_byte ? '/' : windows_path[i];
        is_second_byte = begins_pair(is_second_byte, byte);
    }
    if (host_path_room == 0)
        return false;
    host_path[i] = '\0';
    return true;
}

bool holds_backslash(const char* text, std::size_t length)
{
    bool is_second_byte = false;
    for (std::size_t i = 0; i < length; i++) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if (byte == '\\' && !is_second_byte)
            return true;
        is_second_byte = begins_pair(is_second_byte, byte);
    }
    return false;
}
