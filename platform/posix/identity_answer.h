// The contract of the identity queries, shared by every identity the
// stand-in's builds link.
#ifndef PLATFORM_POSIX_IDENTITY_ANSWER_H
#define PLATFORM_POSIX_IDENTITY_ANSWER_H

#include <cstddef>

#include "posix_platform.h"

// Hands back `text` when it fits in `*size` bytes with its NUL; otherwise
// writes nothing and fails. Either way `*size` becomes the room it needs.
// An answer holding a backslash fails: the stand-in reads a backslash as a
// separator, so such a name would address another folder.
BOOL answer_identity_query(const char* text, std::size_t length, char* buffer, DWORD* size);

// The profiles directory of an account whose home folder is `home`: its
// parent, /home for /home/alice. A home that is not absolute has none.
BOOL profiles_directory_of_home(const char* home, char* buffer, DWORD* size);

// The profile folder of an account whose home folder is `home`, as Windows
// names a profile folder: with no separator at its end ("/home/alice/" is
// "/home/alice"; "/" stays). A home that is not absolute has none.
BOOL profile_of_home(const char* home, char* buffer, DWORD* size);

#endif
