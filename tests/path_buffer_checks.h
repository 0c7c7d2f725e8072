// What the tests and the fuzz targets ask of a path buffer.
#ifndef TESTS_PATH_BUFFER_CHECKS_H
#define TESTS_PATH_BUFFER_CHECKS_H

#include "common/path_buffer.h"

// Whether all 128 bytes are zero, as a refused composition leaves them.
inline bool is_cleared(const PathBuffer& buffer)
{
    for (char byte : buffer.text) {
        if (byte != '\0')
            return false;
    }
    return true;
}

#endif
