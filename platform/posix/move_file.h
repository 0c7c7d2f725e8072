// The stand-in's rename, exposed for its own tests.
#ifndef PLATFORM_POSIX_MOVE_FILE_H
#define PLATFORM_POSIX_MOVE_FILE_H

// The way taken where the file system refuses an atomic no-replace rename:
// a hard link under the new name, then the old name removed. Host paths.
bool move_by_link(const char* existing, const char* new_name);

#endif
