// POSIX stand-in for the Windows operations the tool uses. Only what the tool
// relies on is declared; paths are the Windows, backslash-separated ones.
#ifndef PLATFORM_POSIX_PLATFORM_H
#define PLATFORM_POSIX_PLATFORM_H

#include <cstdint>

typedef std::uint16_t WORD;
typedef std::uint32_t DWORD;
typedef int BOOL;
typedef void* HANDLE;

#define WINAPI
#define FALSE 0
#define TRUE 1
#define MAX_PATH 260
#define FILE_ATTRIBUTE_DIRECTORY 0x10u
#define FILE_ATTRIBUTE_NORMAL 0x80u
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)))

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};

// One entry of a directory search: the folder bit and the entry's name.
struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    char cFileName[MAX_PATH];
};

// Identity: the folder holding the accounts' home folders and the account's
// name. `size` is the room in bytes, NUL included; on success it becomes the
// answer's length with its NUL, and an answer that does not fit fails.
BOOL GetProfilesDirectoryA(char* buffer, DWORD* size);
BOOL GetUserNameA(char* buffer, DWORD* size);

void GetLocalTime(SYSTEMTIME* now);

// Directory search over a pattern whose last component is "*".
HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* entry);
BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* entry);
BOOL FindClose(HANDLE search);

// Renames a file; never replaces one that exists.
BOOL MoveFileA(const char* existing, const char* new_name);

int lstrlenA(const char* text);

#endif
