#include "path_buffer.h"

#include <cstring>

void clear_path_buffer(PathBuffer& buffer)
{
    std::memset(buffer.text, 0, sizeof buffer.text);
}

bool copy_into_path_buffer(PathBuffer& buffer, const char* text)
{
    clear_path_buffer(buffer);
    std::size_t length = 0;
    while (text[length] != '\0') {
        if (length + 1 >= sizeof buffer.text)
            return false;
        length++;
    }
    std::memcpy(buffer.text, text, length);
    return true;
}
