#include "host_path.h"

#include "posix_platform.h"

// The second byte of a double-byte character is never a separator, even
// when it is 0x5C, the backslash's value: Windows reads the path by
// character in the ANSI code page.
bool to_host_path(const char* windows_path, char* host_path, std::size_t host_path_room)
{
    std::size_t i = 0;
    bool trail_byte = false;
    for (; windows_path[i] != '\0'; i++) {
        if (i + 1 >= host_path_room)
            return false;
        const BYTE byte = static_cast<BYTE>(windows_path[i]);
        host_path[i] = byte == '\\' && !trail_byte ? '/' : windows_path[i];
        trail_byte = !trail_byte && byte >= 0x80 && IsDBCSLeadByteEx(CP_ACP, byte);
    }
    if (host_path_room == 0)
        return false;
    host_path[i] = '\0';
    return true;
}
