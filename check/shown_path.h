// A path as the report shows it: as the system resolves it, not as composed.
#ifndef CHECK_SHOWN_PATH_H
#define CHECK_SHOWN_PATH_H

#include "common/path_buffer.h"
#include "platform/platform.h"

enum PathStyle {
    windows_style, // separator "\", a UNC path's leading pair kept, "\\?\" paths as they are
    host_style,    // separator "/"
};

// `path` with each run of separators ("\" or "/") written as one separator
// of `style`. An empty component ("Tessaquorin\\user.mdb", when no
// subfolder qualifies) names the same file to Windows, and the host's
// profiles directory "/" joined by a backslash is "/root" to the stand-in.
// Separators are read by character in the ANSI code page, as Windows reads
// them: the second byte of a double-byte character is never one. Never
// longer than `path`, so it always fits.
PathBuffer resolved_path(const PathBuffer& path, PathStyle style);

// The same in the style of the system the check runs on.
PathBuffer shown_path(const PathBuffer& path);

// A folder's path as the system resolves it: resolved_path, without a
// separator at its end ("C:\Users\alice\" is "C:\Users\alice"), but for
// a root's own ("C:\", "\", a UNC path's leading pair, the host's "/").
PathBuffer resolved_folder(const PathBuffer& path, PathStyle style);

// The same in the style of the system the check runs on.
PathBuffer shown_folder(const PathBuffer& path);

// A path in wide characters, as Windows answers one: MAX_PATH units with
// its NUL.
struct WideSystemPath {
    WCHAR text[MAX_PATH];
};

// shown_folder for wide text, each unit of which is one character.
WideSystemPath shown_wide_folder(const WideSystemPath& path);

// The archive's own name, "user_YYYYMMDD_HHMM.mdb", the part of `archive_path`
// after its last backslash: a double-byte character's second byte may be
// 0x5C, but the name is ASCII, so the last such byte is the separator.
const char* archive_file_name(const PathBuffer& archive_path);

#endif
