// What Windows shows of a host entry's kind, in its attributes: the one
// answer for listings, look-ups and open handles alike.
#ifndef PLATFORM_POSIX_ENTRY_KIND_H
#define PLATFORM_POSIX_ENTRY_KIND_H

#include <sys/stat.h>

#include "posix_platform.h"

// A folder is FILE_ATTRIBUTE_DIRECTORY. A symbolic link is a reparse point,
// as Windows shows a link or junction, with the folder bit when it leads to
// a folder. A FIFO, socket or device node is a reparse point too: Windows
// has no such file, and shows the ones a Linux subsystem keeps on NTFS as
// reparse points; none is ever a plain file. A plain file is
// FILE_ATTRIBUTE_NORMAL, or FILE_ATTRIBUTE_READONLY without its owner's
// write permission, which Windows' removals refuse.
//
// `status` is the entry's own (not followed); `leads_to_folder` says, for a
// link, whether what it leads to is a folder.
DWORD attributes_of_status(const struct stat& status, bool leads_to_folder);

// The attributes of `name` in the folder open as `folder` (or AT_FDCWD and a
// path), from a listing's entry type where it tells, else asked of the entry
// without following it; a link is followed once to see whether it leads to
// a folder. A link that leads nowhere, in a loop or through a name longer
// than any entry's is no folder, and so is an entry gone since it was
// listed. False, with the last error set, when the entry cannot be asked (a
// link into a folder that cannot be searched, an I/O error).
bool attributes_of_entry(int folder, const char* name, unsigned char type, DWORD& attributes);

// The same for an entry whose own status a look-up has: `status`, not
// followed.
bool attributes_of_looked_up(int folder, const char* name, const struct stat& status,
                             DWORD& attributes);

#endif
