// POSIX stand-in for the Windows operations the tool uses. Only what the tool
// relies on is declared; paths are the Windows, backslash-separated ones.
#ifndef PLATFORM_POSIX_PLATFORM_H
#define PLATFORM_POSIX_PLATFORM_H

#include <cstddef>
#include <cstdint>

typedef std::uint8_t BYTE;
typedef std::uint16_t WORD;
typedef std::uint32_t DWORD;
typedef unsigned int UINT;
typedef int BOOL;
typedef void* HANDLE;
// 16 bits, as on Windows: a character past U+FFFF is two units, a surrogate
// pair, and the code that handles them runs on the host too.
typedef char16_t WCHAR;

#define WINAPI
#define FALSE 0
#define TRUE 1
#define MAX_PATH 260
#define FILE_ATTRIBUTE_READONLY 0x1u
#define FILE_ATTRIBUTE_DIRECTORY 0x10u
#define FILE_ATTRIBUTE_NORMAL 0x80u
#define FILE_ATTRIBUTE_REPARSE_POINT 0x400u
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)))

// The Windows error codes the stand-in reports through GetLastError.
#define ERROR_FILE_NOT_FOUND 2u
#define ERROR_PATH_NOT_FOUND 3u
#define ERROR_TOO_MANY_OPEN_FILES 4u
#define ERROR_ACCESS_DENIED 5u
#define ERROR_INVALID_HANDLE 6u
#define ERROR_NOT_ENOUGH_MEMORY 8u
#define ERROR_NO_MORE_FILES 18u
#define ERROR_WRITE_PROTECT 19u
#define ERROR_GEN_FAILURE 31u
#define ERROR_SHARING_VIOLATION 32u
#define ERROR_FILE_EXISTS 80u
#define ERROR_INVALID_PARAMETER 87u
#define ERROR_DISK_FULL 112u
#define ERROR_INSUFFICIENT_BUFFER 122u
#define ERROR_BUSY 170u
#define ERROR_ALREADY_EXISTS 183u
#define ERROR_NOT_OWNER 288u // ReleaseMutex of a mutex not held
#define ERROR_NO_DATA 232u   // a write to a pipe whose reader has closed it

DWORD GetLastError();
void SetLastError(DWORD error);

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
// name. `size` is the room in characters, NUL included; on success it becomes
// the answer's length with its NUL, and an answer that does not fit fails.
BOOL GetProfilesDirectoryA(char* buffer, DWORD* size);
BOOL GetUserNameA(char* buffer, DWORD* size);
BOOL GetProfilesDirectoryW(WCHAR* buffer, DWORD* size);
BOOL GetUserNameW(WCHAR* buffer, DWORD* size);

// Where the account's own profile folder is, as Windows keeps it for the
// process's token: the stand-in's is the account's home folder. The token
// is the process's own; closing it is CloseHandle's.
#define TOKEN_DUPLICATE 0x0002u
#define TOKEN_IMPERSONATE 0x0004u
#define TOKEN_QUERY 0x0008u
HANDLE GetCurrentProcess();
BOOL OpenProcessToken(HANDLE process, DWORD access, HANDLE* token);
BOOL GetUserProfileDirectoryA(HANDLE token, char* buffer, DWORD* size);
BOOL GetUserProfileDirectoryW(HANDLE token, WCHAR* buffer, DWORD* size);

// The user's registry: the stand-in has none, so every key is missing. The
// value's size is in bytes, its NUL among them where it was stored with one
// (a value need not be); a value larger than the room is ERROR_MORE_DATA,
// the size then the room it needs.
typedef HANDLE HKEY;
typedef long LSTATUS;
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<std::intptr_t>(0x80000001)))
#define KEY_QUERY_VALUE 0x0001u
#define REG_SZ 1u
#define REG_EXPAND_SZ 2u
#define ERROR_SUCCESS 0L
#define ERROR_MORE_DATA 234u
LSTATUS RegOpenKeyExW(HKEY key, const WCHAR* subkey, DWORD options, DWORD access, HKEY* opened);
LSTATUS RegQueryValueExW(HKEY key, const WCHAR* name, DWORD* reserved, DWORD* type, BYTE* data,
                         DWORD* size);
LSTATUS RegCloseKey(HKEY key);
// "%NAME%" as the value of the environment variable NAME, whatever its
// letter case, one not set left as it is; the answer is the characters
// written with their NUL, or the room needed, in characters, when `room` is
// too small, 0 on failure. The environment's bytes are the stand-in's ANSI
// code page: each byte one character.
DWORD ExpandEnvironmentStringsW(const WCHAR* text, WCHAR* expanded, DWORD room);
// The same in the environment Windows makes for the token's user at logon,
// not the process's, which its parent may have changed: the stand-in's is
// the process's, but for USERPROFILE, the token's profile folder
// (GetUserProfileDirectoryW). TRUE when the expansion fits in `room`
// characters with its NUL; else FALSE, ERROR_INSUFFICIENT_BUFFER.
BOOL ExpandEnvironmentStringsForUserW(HANDLE token, const WCHAR* text, WCHAR* expanded, DWORD room);

// `path` as Windows resolves it before the file system sees it: "." and ".."
// components read away (none above the root), "\\" and runs of separators
// one "/", a separator at the end kept. Windows also reads away the dots and
// spaces at a name's end; a POSIX file system keeps them, and so does the
// stand-in. A relative path is read against the current folder, as Windows
// reads one. The length written, without
// the NUL; when `room` is too small, the room needed, its NUL counted; 0 on
// failure.
DWORD GetFullPathNameW(const WCHAR* path, DWORD room, WCHAR* resolved, WCHAR** file_part);

// Compares two wide texts unit by unit, with letter case aside when
// `ignore_case`: each unit through an uppercase table, as Windows compares
// file names. The stand-in's table is the C library's simple uppercase
// mapping (glibc's C.UTF-8), which Windows' differs from in a few
// characters. A length of -1: up to the NUL.
#define CSTR_LESS_THAN 1
#define CSTR_EQUAL 2
#define CSTR_GREATER_THAN 3
int CompareStringOrdinal(const WCHAR* first, int first_length, const WCHAR* second,
                         int second_length, BOOL ignore_case);

// The stand-in's ANSI code page is ISO 8859-1, the bytes themselves: a wide
// character of 0x00 to 0xFF is that byte, any other has no ANSI form; every
// code page but UTF-8 converts so. As on Windows, UTF-8 (which Windows 10
// offers as the ANSI code page) takes no best-fit flag and no default
// character, and the code pages Windows documents as taking no flags (ISO
// 2022's, ISCII's, UTF-7, Symbol; GB18030 but WC_ERR_INVALID_CHARS) refuse
// them.
#define CP_ACP 0u
#define CP_UTF8 65001u
#define WC_NO_BEST_FIT_CHARS 0x400u
#define WC_ERR_INVALID_CHARS 0x80u
#define MB_ERR_INVALID_CHARS 0x8u
// The halves of a UTF-16 surrogate pair, under the names winnls.h gives
// their tests.
#define IS_HIGH_SURROGATE(unit) ((unit) >= 0xD800 && (unit) <= 0xDBFF)
#define IS_LOW_SURROGATE(unit) ((unit) >= 0xDC00 && (unit) <= 0xDFFF)
#define ERROR_INVALID_FLAGS 1004u
#define ERROR_NO_UNICODE_TRANSLATION 1113u
DWORD GetACP();
// The console's output code page: the terminal's, UTF-8, where any of the
// process's standard streams is one, as a Windows process started from a
// console has one whatever its streams are; 0, no console, else.
UINT GetConsoleOutputCP();
// True when `byte` begins a two-byte character in `code_page`: the stand-in
// knows the double-byte code pages of East Asian Windows (932, 936, 949,
// 950); every other code page it knows has none.
BOOL IsDBCSLeadByteEx(UINT code_page, BYTE byte);
int WideCharToMultiByte(DWORD code_page, DWORD flags, const WCHAR* wide, int wide_length,
                        char* narrow, int narrow_room, const char* default_char,
                        BOOL* used_default);
int MultiByteToWideChar(DWORD code_page, DWORD flags, const char* narrow, int narrow_length,
                        WCHAR* wide, int wide_room);

void GetLocalTime(SYSTEMTIME* now);

// Time in UTC and the time zone's rules, as Windows gives them. The clock
// (GetSystemTimeAsFileTime, GetLocalTime) is the stand-in's or the tests';
// the zone is the C library's, which follows TZ.
typedef std::int32_t LONG;
typedef std::uint8_t BOOLEAN;
struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
struct TIME_ZONE_INFORMATION {
    LONG Bias; // minutes: UTC = local time + Bias
    WCHAR StandardName[32];
    SYSTEMTIME StandardDate;
    LONG StandardBias;
    WCHAR DaylightName[32];
    SYSTEMTIME DaylightDate; // wMonth 0: no daylight saving time that year
    LONG DaylightBias;
};
struct DYNAMIC_TIME_ZONE_INFORMATION {
    LONG Bias;
    WCHAR StandardName[32];
    SYSTEMTIME StandardDate;
    LONG StandardBias;
    WCHAR DaylightName[32];
    SYSTEMTIME DaylightDate;
    LONG DaylightBias;
    WCHAR TimeZoneKeyName[128];
    BOOLEAN DynamicDaylightTimeDisabled;
};
#define TIME_ZONE_ID_UNKNOWN 0u
#define TIME_ZONE_ID_INVALID 0xFFFFFFFFu
void GetSystemTimeAsFileTime(FILETIME* now);
BOOL SystemTimeToFileTime(const SYSTEMTIME* time, FILETIME* file_time);
BOOL FileTimeToSystemTime(const FILETIME* file_time, SYSTEMTIME* time);
// The zone now set; daylight saving time as the C library's rules have it.
DWORD GetDynamicTimeZoneInformation(DYNAMIC_TIME_ZONE_INFORMATION* zone);
// The zone's two offsets in `year` (its least as the standard one, its
// greatest as the daylight one), as the C library's rules have them; the dates of the changes are
// not filled in: the stand-in's SystemTimeToTzSpecificLocalTime reads the rules themselves.
BOOL GetTimeZoneInformationForYear(WORD year, DYNAMIC_TIME_ZONE_INFORMATION* zone,
                                   TIME_ZONE_INFORMATION* rules);
// The local time of a UTC time by the C library's rules for its date, which
// `rules` (a year's, from the call above) stand for; a `rules` with no
// daylight saving time (DaylightDate.wMonth 0) gives standard time.
BOOL SystemTimeToTzSpecificLocalTime(const TIME_ZONE_INFORMATION* rules,
                                     const SYSTEMTIME* universal, SYSTEMTIME* local);

// Directory search over a pattern whose last component is "*", or a look-up
// of one name, a pattern without wildcards. Failures set the last error:
// ERROR_PATH_NOT_FOUND for a folder that is not there, ERROR_FILE_NOT_FOUND
// for a name that is not there, ERROR_NO_MORE_FILES at the listing's end.
HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* entry);
BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* entry);
BOOL FindClose(HANDLE search);

// Renames a file; never replaces one that exists.
BOOL MoveFileA(const char* existing, const char* new_name);

// The entry's kind as entry_kind.h gives it: FILE_ATTRIBUTE_DIRECTORY for a
// folder; FILE_ATTRIBUTE_REPARSE_POINT for a symbolic link (reported as
// itself, as a rename would move it, and as Windows reports a link, with
// FILE_ATTRIBUTE_DIRECTORY too when it leads to a folder) and for a FIFO,
// socket or device node; FILE_ATTRIBUTE_READONLY for a plain file its owner
// cannot write, FILE_ATTRIBUTE_NORMAL for any other plain file.
DWORD GetFileAttributesA(const char* path);

// The same, and a file's size (0 for anything but a plain file), for a look
// at one name: a listing gives no sizes, so that it asks nothing of its
// entries but their names and types. A plain file without its owner's write
// permission is FILE_ATTRIBUTE_READONLY, which DeleteFileA refuses.
enum GET_FILEEX_INFO_LEVELS { GetFileExInfoStandard };
struct WIN32_FILE_ATTRIBUTE_DATA {
    DWORD dwFileAttributes;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
};
BOOL GetFileAttributesExA(const char* path, GET_FILEEX_INFO_LEVELS level, void* information);

// Removes one file, never a folder (ERROR_ACCESS_DENIED, as Windows answers).
// A file without its owner's write permission stands for one with Windows'
// read-only attribute, which DeleteFileA refuses with ERROR_ACCESS_DENIED.
BOOL DeleteFileA(const char* path);

// Only what a look at whether a rename could go through needs, answered by
// rename(2)'s rules, never blocking, reading or changing anything: DELETE
// access to an existing entry (refused for an immutable or append-only entry,
// a mount point, or, in a folder with the sticky bit, an entry neither it nor
// its folder belongs to) and FILE_ADD_FILE or FILE_ADD_SUBDIRECTORY access to
// an existing folder, with backup semantics (refused for an immutable or
// append-only folder, or one this account may not write and search).
#define DELETE 0x00010000u
#define FILE_ADD_FILE 0x2u
#define FILE_ADD_SUBDIRECTORY 0x4u
#define FILE_SHARE_READ 0x1u
#define FILE_SHARE_WRITE 0x2u
#define FILE_SHARE_DELETE 0x4u
#define OPEN_EXISTING 3u
#define FILE_FLAG_BACKUP_SEMANTICS 0x02000000u
#define FILE_FLAG_OPEN_REPARSE_POINT 0x00200000u
#define ERROR_FILE_READ_ONLY 6009u // the stand-in's answer for an immutable or append-only entry
struct SECURITY_ATTRIBUTES;
HANDLE CreateFileA(const char* path, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security,
                   DWORD disposition, DWORD flags, HANDLE template_file);
BOOL CloseHandle(HANDLE handle);

// A named mutex, as the prune takes its turn: the stand-in's name is an
// abstract socket's address (the account's user id beside the name, for
// "Local\", the session's namespace), bound while the mutex is held and
// gone with the process that holds it, so that nothing is left behind.
// Held by one handle at a time; a wait polls every few milliseconds.
#define WAIT_OBJECT_0 0u
#define WAIT_ABANDONED 0x80u
#define WAIT_TIMEOUT 258u
#define WAIT_FAILED 0xFFFFFFFFu
HANDLE CreateMutexW(SECURITY_ATTRIBUTES* security, BOOL initial_owner, const WCHAR* name);
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
BOOL ReleaseMutex(HANDLE handle);

// What the prune program asks of files and folders it holds open: the
// entry itself opened by its wide path (OPEN_EXISTING; with
// FILE_FLAG_OPEN_REPARSE_POINT a link is opened as itself, never followed;
// a folder only with FILE_FLAG_BACKUP_SEMANTICS), its attributes (as a
// listing gives them, entry_kind.h) and size, the listing of a folder held
// open, its own path, and its removal.
//
// The host has no sharing rules: another process may rename a folder held
// open, as one above a held folder may be under Wine. An entry of a held
// folder is opened relative to it (platform/relative_open.h), never by a
// path: a path opens whatever stands there now. Paths are converted as the
// stand-in's ANSI code page does (a character past U+00FF names nothing).
#define FILE_LIST_DIRECTORY 0x1u
#define FILE_READ_ATTRIBUTES 0x80u
#define SYNCHRONIZE 0x00100000u
#define ERROR_INVALID_NAME 123u
#define ERROR_DIRECTORY 267u // not a folder, where only a folder is opened
HANDLE CreateFileW(const WCHAR* path, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security,
                   DWORD disposition, DWORD flags, HANDLE template_file);

enum FILE_INFO_BY_HANDLE_CLASS {
    FileBasicInfo = 0,
    FileStandardInfo = 1,
    FileDispositionInfo = 4,
    FileIdBothDirectoryInfo = 10,
    FileIdBothDirectoryRestartInfo = 11,
    FileIdInfo = 18,
};
// An open entry's attributes as entry_kind.h gives them, and its size (0
// for anything but a plain file): only the fields the prune reads. For a
// file opened in a held folder, a link not followed, the stand-in keeps no
// descriptor: it answers as of the opening.
struct FILE_BASIC_INFO {
    DWORD FileAttributes;
};
union LARGE_INTEGER {
    std::int64_t QuadPart;
};
struct FILE_STANDARD_INFO {
    LARGE_INTEGER EndOfFile;
    DWORD NumberOfLinks; // st_nlink
};
// The file's identity: its volume's serial number and its id there, which
// the stand-in makes of st_dev and st_ino. Two names of one file (a hard
// link) answer one identity.
struct FILE_ID_128 {
    BYTE Identifier[16];
};
struct FILE_ID_INFO {
    std::uint64_t VolumeSerialNumber;
    FILE_ID_128 FileId;
};
// One entry of a held folder's listing, as many as fit in the caller's
// buffer (aligned to 8 bytes), each beginning where NextEntryOffset says (0
// for the last). ". and .." come first, as Windows lists them. Only the
// fields the prune reads are here; each entry's kind is entry_kind.h's.
struct FILE_ID_BOTH_DIR_INFO {
    DWORD NextEntryOffset;
    DWORD FileAttributes;
    DWORD FileNameLength; // in bytes, no NUL
    WCHAR FileName[1];
};
// The removal of an open file. Windows removes it when the last handle
// closes; the stand-in at once, by its name in the held folder it was opened
// in, and only while that name still leads to the open file.
struct FILE_DISPOSITION_INFO {
    unsigned char DeleteFile;
};
BOOL GetFileInformationByHandleEx(HANDLE file, FILE_INFO_BY_HANDLE_CLASS information_class,
                                  void* information, DWORD size);
// The older question for the same identity, which Windows 7 answers where it
// refuses FileIdInfo: only the fields the prune reads.
struct BY_HANDLE_FILE_INFORMATION {
    DWORD dwVolumeSerialNumber;
    DWORD nNumberOfLinks;
    DWORD nFileIndexHigh;
    DWORD nFileIndexLow;
};
BOOL GetFileInformationByHandle(HANDLE file, BY_HANDLE_FILE_INFORMATION* information);
// The open entry's own path, as Windows gives it with these flags only (its
// true names, its drive): the host has one tree and no drives, so it is the
// path from the root, backslashed. The host's names are exact, so the name
// a file was opened by relative to a held folder, a link not followed, is its own:
// that folder's path and the name. Any other entry's path is asked of the
// kernel. The length written, without the NUL; when `room` is too small, the
// room needed, its NUL counted, and nothing written.
#define FILE_NAME_NORMALIZED 0x0u
#define VOLUME_NAME_DOS 0x0u
DWORD GetFinalPathNameByHandleW(HANDLE file, WCHAR* path, DWORD room, DWORD flags);
BOOL SetFileInformationByHandle(HANDLE file, FILE_INFO_BY_HANDLE_CLASS information_class,
                                void* information, DWORD size);

// Standard output and error. The host's console is a terminal: GetConsoleMode
// succeeds exactly for one, and WriteConsoleW writes UTF-8 to it.
#define STD_OUTPUT_HANDLE (static_cast<DWORD>(-11))
#define STD_ERROR_HANDLE (static_cast<DWORD>(-12))
HANDLE GetStdHandle(DWORD which);
BOOL GetConsoleMode(HANDLE console, DWORD* mode);
BOOL WriteConsoleW(HANDLE console, const WCHAR* text, DWORD length, DWORD* written, void* reserved);
struct OVERLAPPED;
BOOL WriteFile(HANDLE file, const void* bytes, DWORD length, DWORD* written,
               OVERLAPPED* overlapped);

int lstrlenA(const char* text);

// The program's own resources, which the host build carries as the resource
// compiler wrote them for Windows (archive_resources below): only resources
// with numbers for their type and name, looked up in one exact language as
// FindResourceExW looks when it is given one (ERROR_RESOURCE_LANG_NOT_FOUND
// where the resource is there in others only).
struct ResourceHandle;
typedef ResourceHandle* HRSRC;
typedef void* HMODULE;
typedef const void* HGLOBAL;
#define MAKEINTRESOURCEW(number)                                                                   \
    (reinterpret_cast<const WCHAR*>(static_cast<std::uintptr_t>(static_cast<WORD>(number))))
#define ERROR_RESOURCE_DATA_NOT_FOUND 1812u
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813u
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814u
#define ERROR_RESOURCE_LANG_NOT_FOUND 1815u
HRSRC FindResourceExW(HMODULE module, const WCHAR* type, const WCHAR* name, WORD language);
// Calls `each` for every language of the resources of that type and name, in
// the order of the file (the resource compiler's: ascending); stops where
// `each` answers FALSE, with ERROR_RESOURCE_ENUM_USER_STOP. Only the
// program's own file is there to enumerate (RESOURCE_ENUM_LN).
typedef std::intptr_t LONG_PTR;
typedef BOOL (*ENUMRESLANGPROCW)(HMODULE module, const WCHAR* type, const WCHAR* name,
                                 WORD language, LONG_PTR parameter);
#define RESOURCE_ENUM_LN 0x0001u
#define ERROR_RESOURCE_ENUM_USER_STOP 15106u
BOOL EnumResourceLanguagesExW(HMODULE module, const WCHAR* type, const WCHAR* name,
                              ENUMRESLANGPROCW each, LONG_PTR parameter, DWORD flags,
                              WORD language);
HGLOBAL LoadResource(HMODULE module, HRSRC found);
const void* LockResource(HGLOBAL loaded);
DWORD SizeofResource(HMODULE module, HRSRC found);

// The resource file the host programs carry, the resource compiler's .res
// output for the Windows programs' tables, from the build's generated source
// (cmake/embed_resources.cmake).
extern const unsigned char archive_resources[];
extern const std::size_t archive_resources_size;

// Languages as Windows numbers them: a primary language in the low ten
// bits, a sublanguage above.
#define MAKELANGID(primary, sub) (static_cast<WORD>(((sub) << 10) | (primary)))
#define PRIMARYLANGID(language) (static_cast<WORD>((language)&0x3FF))
#define SUBLANG_DEFAULT 0x01
// The user's UI language, from the locale of messages as Wine (8.0) takes
// it: the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty;
// "C", "POSIX" (and their forms, "C.UTF-8") or none is English (United
// States). The language's main form unless the country is one Windows
// numbers apart (de_CH is 0x0807). A language the stand-in does not know is
// LOCALE_CUSTOM_UNSPECIFIED (0x1000), as Windows answers for a locale
// without a number.
WORD GetUserDefaultUILanguage();
// The user's preferred UI languages, as gettext reads them: that locale's
// language alone, unless it is English by being "C" or "POSIX" (whose
// messages no list changes), or LANGUAGE, a colon-separated list of
// locales ("fr:de_CH"), is set and names a language the stand-in knows;
// then those, in order, each once, the others passed over. Only
// MUI_LANGUAGE_ID: each four hexadecimal digits ("0807"), each ended by a
// NUL, and the list by one more; `size` is the room in characters, and
// becomes the size of the list. When `buffer` is null and `size` 0, the size
// needed; a list that does not fit is ERROR_INSUFFICIENT_BUFFER.
typedef unsigned long ULONG;
#define MUI_LANGUAGE_ID 0x4u
BOOL GetUserPreferredUILanguages(DWORD flags, ULONG* count, WCHAR* buffer, ULONG* size);

#endif
