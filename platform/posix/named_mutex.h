// The stand-in's named mutexes, beside its other handles.
#ifndef PLATFORM_POSIX_NAMED_MUTEX_H
#define PLATFORM_POSIX_NAMED_MUTEX_H

#include "posix_platform.h"

// Closes a mutex's handle, freeing the mutex if held; false when `handle`
// is no mutex's.
bool close_named_mutex(HANDLE handle);

#endif
