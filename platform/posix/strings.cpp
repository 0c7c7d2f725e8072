#include <cstring>

#include "posix_platform.h"

int lstrlenA(const char* text)
{
    if (text == nullptr)
        return 0;
    return static_cast<int>(std::strlen(text));
}
