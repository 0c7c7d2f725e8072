// Opening an entry of a folder held open relative to the folder's handle,
// by its name as the folder's listing gave it: whatever another process
// renames around the folder, what opens is an entry of that folder. Windows
// takes such a name literally: a device name (NUL) or a trailing dot is
// not read as another name, as it would be in a path.
#ifndef PLATFORM_RELATIVE_OPEN_H
#define PLATFORM_RELATIVE_OPEN_H

#include <cstddef>

#include "platform.h"

// Opens `name`, `length` wide characters, in the folder `folder` holds,
// letter case as given, a link or other reparse point as itself, never
// followed; only a folder when `folder_only` (ERROR_DIRECTORY for anything
// else). `access` and `share` as CreateFileW takes them. The handle, or
// INVALID_HANDLE_VALUE with the error for GetLastError.
//
// Windows: NtCreateFile with the folder's handle as the root directory,
// found in ntdll.dll at the first call, so that the programs import nothing
// more than they did. The stand-in: openat(2) against the folder's
// descriptor.
HANDLE open_relative(HANDLE folder, const WCHAR* name, std::size_t length, DWORD access,
                     DWORD share, bool folder_only);

#endif
