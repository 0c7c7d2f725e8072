// The size contract of the identity queries, shared by every identity the
// stand-in's builds link.
#ifndef PLATFORM_POSIX_IDENTITY_ANSWER_H
#define PLATFORM_POSIX_IDENTITY_ANSWER_H

#include <cstddef>

#include "posix_platform.h"

// Hands back `text` when it fits in `*size` bytes with its NUL; otherwise
// writes nothing and fails. Either way `*size` becomes the room it needs.
BOOL answer_within_size(const char* text, std::size_t length, char* buffer, DWORD* size);

#endif
