// The stand-in's table of handles opened by CreateFileW.
#ifndef PLATFORM_POSIX_FILE_HANDLES_H
#define PLATFORM_POSIX_FILE_HANDLES_H

#include "posix_platform.h"

// Closes a handle of the table; false when `handle` is none of them.
bool close_open_entry(HANDLE handle);

#endif
