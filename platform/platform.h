// The Windows operations the tool uses, under their Windows names. The build
// picks the side: the real calls on Windows, our stand-in elsewhere.
#ifndef PLATFORM_PLATFORM_H
#define PLATFORM_PLATFORM_H

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <userenv.h>
#if _WIN32_WINNT < 0x0602
// A file's identity by its handle, as Windows 8 and later answer it; the
// headers for Windows 7 leave the class and its answer out, and Windows 7
// refuses the class (ERROR_INVALID_PARAMETER).
#define FileIdInfo (static_cast<FILE_INFO_BY_HANDLE_CLASS>(18))
typedef struct _FILE_ID_INFO {
    ULONGLONG VolumeSerialNumber;
    FILE_ID_128 FileId;
} FILE_ID_INFO;
#endif
#else
#include "posix/posix_platform.h"
#endif

// The separator of the paths the build's platform answers, as the reports
// show them: the stand-in answers POSIX paths, though it reads a backslash
// as a separator too.
#ifdef _WIN32
constexpr char platform_separator = '\\';
#else
constexpr char platform_separator = '/';
#endif

// A wide literal of the platform's WCHAR: wchar_t's on Windows, char16_t's on
// the host.
#ifdef _WIN32
#define WIDE_TEXT(text) L##text
#else
#define WIDE_TEXT(text) u##text
#endif

#endif
