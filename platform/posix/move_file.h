// The stand-in's rename, exposed for its own tests.
#ifndef PLATFORM_POSIX_MOVE_FILE_H
#define PLATFORM_POSIX_MOVE_FILE_H

// The way taken where the file system refuses an atomic no-replace rename:
// the new name is created exclusively as an empty placeholder, and the file
// is renamed over it. Never leaves the file under two names; refuses
// folders. Host paths.
bool move_over_placeholder(const char* existing, const char* new_name);

#endif
