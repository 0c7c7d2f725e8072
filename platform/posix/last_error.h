// The stand-in's failures, reported as Windows reports them.
#ifndef PLATFORM_POSIX_LAST_ERROR_H
#define PLATFORM_POSIX_LAST_ERROR_H

// Sets the last error to the Windows code nearest to `error`, an errno value.
void set_last_error_from_errno(int error);

// The same for a call on one named entry: a missing entry is
// ERROR_FILE_NOT_FOUND, as Windows says when the last component is absent.
void set_last_error_for_entry(int error);

#endif
