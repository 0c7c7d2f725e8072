// The stand-in's table of handles opened by CreateFileW.
#ifndef PLATFORM_POSIX_FILE_HANDLES_H
#define PLATFORM_POSIX_FILE_HANDLES_H

#include "posix_platform.h"

// Closes a handle of the table; false when `handle` is none of them.
bool close_open_entry(HANDLE handle);

// Whether GetFileInformationByHandleEx refuses FileIdInfo
// (ERROR_INVALID_PARAMETER), as Windows 7 does, so that a caller falls back
// on GetFileInformationByHandle's file index: for the tests of that path.
void refuse_file_id_info(bool refuse);

// Whether FileIdInfo and the file index answer 0 for every file, as a file
// system without file ids may (Windows leaves their support to each file
// system): for the tests that two files are never taken for one.
void answer_no_file_ids(bool none);

// Whether the own path of a held folder, and of an entry opened in one, is
// asked where it is at that moment, as Windows answers it, where it is kept
// as the folder's was when first asked: for the tests of a folder above
// renamed while the prune holds it (a read of the link for every entry).
void answer_own_paths_afresh(bool afresh);

#endif
