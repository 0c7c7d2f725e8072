#include "host_path.h"

bool to_host_path(const char* windows_path, char* host_path, std::size_t host_path_room)
{
    std::size_t i = 0;
    for (; windows_path[i] != '\0'; i++) {
        if (i + 1 >= host_path_room)
            return false;
        host_path[i] = windows_path[i] == '\\' ? '/' : windows_path[i];
    }
    if (host_path_room == 0)
        return false;
    host_path[i] = '\0';
    return true;
}
