// The POSIX stand-in itself: what the tool relies on from each operation.
#include "platform/platform.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "platform/posix/host_path.h"
#include "platform/posix/identity_answer.h"
#include "platform/posix/move_file.h"
#include "platform/relative_open.h"
#include "temp_folder.h"

namespace {

typedef bool (*MoveOperation)(const char* existing, const char* new_name);

bool move_file(const char* existing, const char* new_name)
{
    return MoveFileA(existing, new_name) != FALSE;
}

struct MoveWay {
    const char* name;
    MoveOperation move;
};

const MoveWay move_ways[] = {
    {"MoveFileA", move_file},
    {"the placeholder fallback", move_over_placeholder},
};

TEST(PosixMoveFile, RenamesWithoutEverReplacing)
{
    for (const MoveWay& way : move_ways) {
        SCOPED_TRACE(way.name);
        TempFolder temp;
        const std::string a = temp.path + "/a.mdb";
        const std::string b = temp.path + "/b.mdb";

        write_file(a, "source");
        EXPECT_TRUE(way.move(a.c_str(), b.c_str()));
        EXPECT_FALSE(exists(a));
        EXPECT_EQ(read_file(b), "source");

        write_file(a, "another");
        EXPECT_FALSE(way.move(a.c_str(), b.c_str())) << "an existing file was replaced";
        EXPECT_EQ(read_file(a), "another");
        EXPECT_EQ(read_file(b), "source");

        make_folders(temp.path + "/taken");
        EXPECT_FALSE(way.move(a.c_str(), (temp.path + "/taken").c_str()));
        EXPECT_EQ(read_file(a), "another");

        EXPECT_FALSE(way.move((temp.path + "/absent").c_str(), (temp.path + "/c").c_str()));
        EXPECT_FALSE(exists(temp.path + "/c"));

        EXPECT_FALSE(way.move(a.c_str(), (temp.path + "/no/such/folder").c_str()));
        EXPECT_EQ(read_file(a), "another");
    }
}

TEST(PosixMoveFile, ThePlaceholderFallbackRefusesFolders)
{
    TempFolder temp;
    make_folders(temp.path + "/folder/inner");
    EXPECT_FALSE(
        move_over_placeholder((temp.path + "/folder").c_str(), (temp.path + "/moved").c_str()));
    EXPECT_TRUE(exists(temp.path + "/folder/inner"));
    EXPECT_FALSE(exists(temp.path + "/moved"));
}

TEST(PosixMoveFile, TakesWindowsPaths)
{
    TempFolder temp;
    write_file(temp.path + "/user.mdb", "database");
    std::string windows_folder = temp.path + "\\";
    EXPECT_NE(MoveFileA((windows_folder + "user.mdb").c_str(),
                        (windows_folder + "user_20240307_0905.mdb").c_str()),
              FALSE);
    EXPECT_EQ(read_file(temp.path + "/user_20240307_0905.mdb"), "database");
}

// Processes that race to one archive name: exactly one wins, nothing is lost.
TEST(PosixMoveFile, RacingProcessesLeaveOneWinnerAndLoseNoFile)
{
    const int racers = 8;
    for (const MoveWay& way : move_ways) {
        SCOPED_TRACE(way.name);
        for (int round = 0; round < 10; round++) {
            TempFolder temp;
            const std::string target = temp.path + "/user_20240307_0905.mdb";
            int start[2];
            ASSERT_EQ(pipe(start), 0);

            std::vector<pid_t> children;
            for (int i = 0; i < racers; i++) {
                std::string source = temp.path + "/user" + std::to_string(i) + ".mdb";
                write_file(source, "racer " + std::to_string(i));
                pid_t child = fork();
                ASSERT_GE(child, 0);
                if (child == 0) {
                    close(start[1]);
                    char go;
                    if (read(start[0], &go, 1) != 0) // end of file is the start
                        _exit(2);
                    _exit(way.move(source.c_str(), target.c_str()) ? 0 : 1);
                }
                children.push_back(child);
            }
            close(start[0]);
            ASSERT_EQ(close(start[1]), 0); // every racer starts now

            int winners = 0;
            int winner = -1;
            for (int i = 0; i < racers; i++) {
                int status = 0;
                ASSERT_EQ(waitpid(children[static_cast<std::size_t>(i)], &status, 0),
                          children[static_cast<std::size_t>(i)]);
                ASSERT_TRUE(WIFEXITED(status));
                ASSERT_NE(WEXITSTATUS(status), 2);
                if (WEXITSTATUS(status) == 0) {
                    winners++;
                    winner = i;
                }
            }
            ASSERT_EQ(winners, 1);
            EXPECT_EQ(read_file(target), "racer " + std::to_string(winner));
            for (int i = 0; i < racers; i++) {
                std::string source = temp.path + "/user" + std::to_string(i) + ".mdb";
                if (i == winner)
                    EXPECT_FALSE(exists(source));
                else
                    EXPECT_EQ(read_file(source), "racer " + std::to_string(i));
            }
        }
    }
}

struct Account {
    std::string name;
    std::string home;
};

Account current_account()
{
    const struct passwd* account = getpwuid(geteuid());
    if (account == nullptr)
        return {"", ""};
    return {account->pw_name, account->pw_dir};
}

std::string parent_of(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    std::size_t slash = path.rfind('/');
    if (slash == 0 || slash == std::string::npos)
        return "/";
    return path.substr(0, slash);
}

TEST(PosixIdentity, AnswersFromThePasswordDatabaseNotTheEnvironment)
{
    Account account = current_account();
    ASSERT_FALSE(account.name.empty());
    setenv("USER", "mallory", 1);
    setenv("LOGNAME", "mallory", 1);
    setenv("HOME", "/tmp/elsewhere/mallory", 1);
    setenv("USERPROFILE", "C:\\Users\\mallory", 1);

    char buffer[128];
    DWORD size = 127;
    ASSERT_NE(GetUserNameA(buffer, &size), FALSE);
    EXPECT_EQ(std::string(buffer), account.name);
    EXPECT_EQ(size, account.name.size() + 1);

    size = 127;
    ASSERT_NE(GetProfilesDirectoryA(buffer, &size), FALSE);
    EXPECT_EQ(std::string(buffer), parent_of(account.home));
    EXPECT_EQ(size, std::strlen(buffer) + 1);
}

TEST(PosixIdentity, AnAnswerThatDoesNotFitWithItsNulFails)
{
    typedef BOOL (*Query)(char*, DWORD*);
    const Query queries[] = {GetUserNameA, GetProfilesDirectoryA};
    for (Query query : queries) {
        char buffer[128];
        DWORD size = 127;
        ASSERT_NE(query(buffer, &size), FALSE);
        const DWORD needed = size;

        std::memset(buffer, 'x', sizeof buffer);
        size = needed - 1;
        EXPECT_EQ(query(buffer, &size), FALSE);
        EXPECT_EQ(size, needed);
        EXPECT_EQ(std::memchr(buffer, '\0', sizeof buffer), nullptr) << "wrote part of an answer";

        size = needed;
        EXPECT_NE(query(buffer, &size), FALSE);
    }
}

// A home folder in the password database, and what the stand-in answers
// from it: nothing, or `answer`.
struct HomeCase {
    const char* home;
    bool answered;
    std::string answer;
};

template <std::size_t count>
void expect_home_answers(const HomeCase (&cases)[count],
                         BOOL (*answer_of)(const char*, char*, DWORD*))
{
    for (const HomeCase& c : cases) {
        SCOPED_TRACE(c.home);
        char buffer[128];
        DWORD size = 127;
        EXPECT_EQ(answer_of(c.home, buffer, &size) != FALSE, c.answered);
        if (c.answered) {
            EXPECT_EQ(std::string(buffer), c.answer);
        }
    }
}

// The stand-in reads a backslash as a separator: a home folder or account
// name holding one would address another tree, so there is no answer.
TEST(PosixIdentity, TheProfilesDirectoryIsTheHomeFoldersParentWithoutBackslashes)
{
    const HomeCase cases[] = {
        {"/home/alice", true, "/home"},
        {"/home/alice/", true, "/home"},
        {"/srv//users//alice//", true, "/srv//users"},
        {"/alice", true, "/"},
        {"/x/pro\\files/alice", false, ""},
        {"/x/profiles/al\\ice", true, "/x/profiles"},
        {"relative/alice", false, ""},
        {"", false, ""},
    };
    expect_home_answers(cases, profiles_directory_of_home);
    char buffer[128];
    DWORD size = 127;
    EXPECT_EQ(answer_identity_query("al\\ice", 6, buffer, &size), FALSE);
}

// Windows names a profile folder with no backslash at its end; a home in the
// password database may end in a slash, and the check would then take the
// profile for another folder than "<profiles>/<user>".
TEST(PosixIdentity, TheProfileIsTheHomeFolderWithoutSeparatorsAtItsEnd)
{
    const HomeCase cases[] = {
        {"/home/alice", true, "/home/alice"},
        {"/home/alice/", true, "/home/alice"},
        {"/srv//users//alice//", true, "/srv//users//alice"},
        {"/", true, "/"},
        {"/x/al\\ice", false, ""},
        {"relative/alice", false, ""},
        {"", false, ""},
    };
    expect_home_answers(cases, profile_of_home);
}

TEST(PosixLocalTime, ReadsTheLocalWallClock)
{
    std::time_t before = std::time(nullptr);
    SYSTEMTIME now;
    GetLocalTime(&now);
    std::time_t after = std::time(nullptr);

    bool matches = false;
    for (std::time_t t : {before, after}) {
        struct tm local;
        ASSERT_NE(localtime_r(&t, &local), nullptr);
        matches = matches || (now.wYear == local.tm_year + 1900 && now.wMonth == local.tm_mon + 1 &&
                              now.wDay == local.tm_mday && now.wHour == local.tm_hour &&
                              now.wMinute == local.tm_min);
    }
    EXPECT_TRUE(matches);
}

std::set<std::string> listing(const std::string& pattern, std::set<std::string>* folders,
                              std::set<std::string>* reparse_points)
{
    std::set<std::string> names;
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA(pattern.c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        names.insert(entry.cFileName);
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            folders->insert(entry.cFileName);
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
            reparse_points->insert(entry.cFileName);
    } while (FindNextFileA(search, &entry));
    EXPECT_NE(FindClose(search), FALSE);
    return names;
}

// A FIFO and a socket, named `fifo` and `socket` in `folder`.
void plant_special_files(const std::string& folder)
{
    ASSERT_EQ(mkfifo((folder + "/fifo").c_str(), 0600), 0);
    const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listening, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const std::string path = folder + "/socket";
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    close(listening);
}

// Each entry's kind as Windows shows it: a link to a folder is a folder and
// a reparse point, as a junction is; a link to a file, a FIFO and a socket
// are reparse points, never plain files.
TEST(PosixDirectorySearch, ListsEveryEntryWithItsFolderBit)
{
    TempFolder temp;
    make_folders(temp.path + "/product/folder");
    write_file(temp.path + "/product/file", "x");
    ASSERT_EQ(symlink("folder", (temp.path + "/product/link").c_str()), 0);
    ASSERT_EQ(symlink("file", (temp.path + "/product/file-link").c_str()), 0);
    plant_special_files(temp.path + "/product");

    std::set<std::string> folders;
    std::set<std::string> reparse_points;
    std::set<std::string> names = listing(temp.path + "/product\\*", &folders, &reparse_points);
    EXPECT_EQ(names, (std::set<std::string>{".", "..", "folder", "file", "link", "file-link",
                                            "fifo", "socket"}));
    EXPECT_EQ(folders, (std::set<std::string>{".", "..", "folder", "link"}));
    EXPECT_EQ(reparse_points, (std::set<std::string>{"link", "file-link", "fifo", "socket"}));
}

TEST(PosixDirectorySearch, FailsWhereThereIsNothingToList)
{
    TempFolder temp;
    write_file(temp.path + "/file", "x");
    const std::string patterns[] = {
        temp.path + "\\absent\\*", temp.path + "\\file\\*", temp.path + "\\*.mdb",
        temp.path + "\\f*",        temp.path + "\\",        "",
    };
    for (const std::string& pattern : patterns) {
        SCOPED_TRACE(pattern);
        WIN32_FIND_DATAA entry;
        EXPECT_EQ(FindFirstFileA(pattern.c_str(), &entry), INVALID_HANDLE_VALUE);
    }
}

// The listing reads the kernel's records itself, 64 KiB at a time: names of
// the longest length the host allows (255 bytes, a record of 280 bytes), of
// 127 and 128 bytes and of a few bytes, more than one read's worth, so that
// reads end beside records of each size. Each comes back whole, once.
TEST(PosixDirectorySearch, ListsNamesOfEveryLengthAcrossManyReads)
{
    TempFolder temp;
    make_folders(temp.path + "/product");
    std::set<std::string> made = {".", ".."};
    std::set<std::string> made_folders = {".", ".."};
    for (int i = 0; i < 700; i++) {
        char tail[8];
        std::snprintf(tail, sizeof tail, "%04d", i);
        const std::size_t lengths[] = {255, 254, 5 + static_cast<std::size_t>(i % 7), 127, 128};
        const std::string name =
            std::string(lengths[i % 5] - 4, static_cast<char>('a' + i % 26)) + tail;
        if (i % 3 == 0) {
            make_folders(temp.path + "/product/" + name);
            made_folders.insert(name);
        } else {
            write_file(temp.path + "/product/" + name, "x");
        }
        made.insert(name);
    }
    ASSERT_EQ(made.size(), 702u);

    std::set<std::string> folders;
    std::size_t delivered = 0;
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA((temp.path + "/product\\*").c_str(), &entry);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    std::set<std::string> names;
    do {
        ASSERT_NE(std::memchr(entry.cFileName, '\0', sizeof entry.cFileName), nullptr);
        names.insert(entry.cFileName);
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            folders.insert(entry.cFileName);
        delivered++;
    } while (FindNextFileA(search, &entry));
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_NE(FindClose(search), FALSE);
    EXPECT_EQ(delivered, made.size());
    EXPECT_EQ(names, made);
    EXPECT_EQ(folders, made_folders);
}

// A pattern without wildcards looks up that one name, as Windows does; the
// host's names are exact, so only the name itself is found.
TEST(PosixDirectorySearch, LooksUpOneNameExactly)
{
    TempFolder temp;
    make_folders(temp.path + "/product/Folder");
    write_file(temp.path + "/product/file", "x");
    ASSERT_EQ(symlink("Folder", (temp.path + "/product/link").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", (temp.path + "/product/dangling").c_str()), 0);
    ASSERT_EQ(symlink(std::string(300, 'a').c_str(), (temp.path + "/product/too-long").c_str()), 0);
    plant_special_files(temp.path + "/product");
    struct LookUp {
        const char* name;
        DWORD error; // 0: found
        DWORD attributes;
    };
    const DWORD link_to_folder = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
    const LookUp cases[] = {
        {"Folder", 0, FILE_ATTRIBUTE_DIRECTORY},
        {"file", 0, FILE_ATTRIBUTE_NORMAL},
        {"link", 0, link_to_folder},
        {"dangling", 0, FILE_ATTRIBUTE_REPARSE_POINT},
        // No entry's name is that long: the link leads to no folder.
        {"too-long", 0, FILE_ATTRIBUTE_REPARSE_POINT},
        {"fifo", 0, FILE_ATTRIBUTE_REPARSE_POINT},
        {"socket", 0, FILE_ATTRIBUTE_REPARSE_POINT},
        {"folder", ERROR_FILE_NOT_FOUND, 0},
        {"absent", ERROR_FILE_NOT_FOUND, 0},
    };
    for (const LookUp& c : cases) {
        SCOPED_TRACE(c.name);
        WIN32_FIND_DATAA entry;
        HANDLE search = FindFirstFileA((temp.path + "/product\\" + c.name).c_str(), &entry);
        if (c.error != 0) {
            EXPECT_EQ(search, INVALID_HANDLE_VALUE);
            EXPECT_EQ(GetLastError(), c.error);
            continue;
        }
        ASSERT_NE(search, INVALID_HANDLE_VALUE);
        EXPECT_STREQ(entry.cFileName, c.name);
        EXPECT_EQ(entry.dwFileAttributes, c.attributes);
        EXPECT_EQ(FindNextFileA(search, &entry), FALSE);
        EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
        EXPECT_NE(FindClose(search), FALSE);
    }
}

TEST(PosixHostPath, TurnsBackslashesIntoSlashesAndRefusesWhatDoesNotFit)
{
    char host[8];
    EXPECT_TRUE(to_host_path("a\\b\\\\c", host, sizeof host));
    EXPECT_STREQ(host, "a/b//c");
    EXPECT_TRUE(to_host_path("1234567", host, sizeof host));
    EXPECT_FALSE(to_host_path("12345678", host, sizeof host));
}

TEST(PosixStrings, LstrlenCountsBytes)
{
    EXPECT_EQ(lstrlenA(""), 0);
    EXPECT_EQ(lstrlenA("user\xe9.mdb"), 9);
}

static_assert(sizeof(WCHAR) == 2, "WCHAR is 16 bits, as on Windows");

struct WideCase {
    const char* what;
    std::string utf8;
    std::u16string wide;
    DWORD flags;      // both ways
    std::string back; // the UTF-8 the wide text converts back to
};

// A character past U+FFFF is a surrogate pair, both ways; a lone surrogate
// has no UTF-8 and becomes U+FFFD, or fails the conversion with the flag.
TEST(PosixStrings, Utf8AndUtf16ConvertBySurrogatePairs)
{
    const WideCase cases[] = {
        {"a character of four bytes", "z\xf0\x9f\x98\x80", u"z\U0001F600", 0, "z\xf0\x9f\x98\x80"},
        {"the last character", "\xf4\x8f\xbf\xbf", u"\U0010FFFF", 0, "\xf4\x8f\xbf\xbf"},
        {"the first past the plane", "\xf0\x90\x80\x80", u"\U00010000", 0, "\xf0\x90\x80\x80"},
        {"a character of three bytes", "\xef\xbf\xbd", u"\uFFFD", 0, "\xef\xbf\xbd"},
    };
    for (const WideCase& c : cases) {
        SCOPED_TRACE(c.what);
        WCHAR wide[8];
        const int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, c.utf8.data(),
                                              static_cast<int>(c.utf8.size()), wide, 8);
        ASSERT_EQ(units, static_cast<int>(c.wide.size()));
        EXPECT_EQ(std::u16string(wide, static_cast<std::size_t>(units)), c.wide);
        char narrow[16];
        const int bytes =
            WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, c.wide.data(),
                                static_cast<int>(c.wide.size()), narrow, 16, nullptr, nullptr);
        ASSERT_EQ(bytes, static_cast<int>(c.back.size()));
        EXPECT_EQ(std::string(narrow, static_cast<std::size_t>(bytes)), c.back);
    }

    const std::u16string lone[] = {std::u16string(1, static_cast<char16_t>(0xD83D)) + u"a",
                                   std::u16string(1, static_cast<char16_t>(0xDE00)),
                                   std::u16string(u"a") + static_cast<char16_t>(0xD83D)};
    for (const std::u16string& wide : lone) {
        char narrow[16];
        EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(),
                                      static_cast<int>(wide.size()), narrow, 16, nullptr, nullptr),
                  0);
        EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
        const int bytes = WideCharToMultiByte(
            CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), narrow, 16, nullptr, nullptr);
        EXPECT_NE(std::string(narrow, static_cast<std::size_t>(bytes > 0 ? bytes : 0))
                      .find("\xef\xbf\xbd"),
                  std::string::npos);
    }

    // A pair needs room for both units.
    WCHAR one[1];
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xf0\x9f\x98\x80", 4, one, 1), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

} // namespace

namespace {

std::u16string wide_of(const std::string& narrow)
{
    std::u16string wide;
    for (char c : narrow)
        wide += static_cast<char16_t>(static_cast<unsigned char>(c));
    return wide;
}

std::string own_name_of(HANDLE handle)
{
    WCHAR answer[4096];
    const DWORD room = sizeof answer / sizeof answer[0];
    const DWORD length =
        GetFinalPathNameByHandleW(handle, answer, room, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0 || length >= room)
        return "";
    // Too small a room is answered as Windows answers it: the room needed.
    EXPECT_EQ(
        GetFinalPathNameByHandleW(handle, answer, length, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS),
        length + 1);
    std::string narrow;
    for (DWORD i = 0; i < length; i++)
        narrow += static_cast<char>(answer[i]);
    return narrow;
}

} // namespace

// An entry opened relative to a held folder is the held folder's, wherever
// another process moved the folder and whatever now stands at its old path;
// what is removed through the entry's handle is the entry opened.
TEST(PosixFileHandles, AnEntryOpenedRelativeToAHeldFolderIsTheFolderHelds)
{
    TempFolder temp;
    const std::string held_path = temp.path + "/held";
    plant_file(held_path + "/file", "held");
    const std::u16string folder_name = wide_of(temp.path + "\\held");
    HANDLE folder = CreateFileW(folder_name.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    ASSERT_NE(folder, INVALID_HANDLE_VALUE);
    ASSERT_EQ(rename(held_path.c_str(), (temp.path + "/moved").c_str()), 0);
    plant_file(held_path + "/file", "in its place");

    HANDLE file = open_relative(folder, u"file", 4, DELETE | FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, false);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // Only a folder, where a folder is asked for.
    EXPECT_EQ(open_relative(folder, u"file", 4, FILE_LIST_DIRECTORY, FILE_SHARE_READ, true),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
    FILE_BASIC_INFO basic;
    ASSERT_NE(GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic), FALSE);
    EXPECT_EQ(basic.FileAttributes, FILE_ATTRIBUTE_NORMAL);
    FILE_STANDARD_INFO standard;
    ASSERT_NE(GetFileInformationByHandleEx(file, FileStandardInfo, &standard, sizeof standard),
              FALSE);
    EXPECT_EQ(standard.EndOfFile.QuadPart, 4);
    std::string expected = temp.path + "/moved/file";
    for (char& c : expected)
        c = c == '/' ? '\\' : c;
    EXPECT_EQ(own_name_of(file), expected);
    FILE_DISPOSITION_INFO disposition = {TRUE};
    EXPECT_NE(
        SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition),
        FALSE);
    EXPECT_NE(CloseHandle(file), FALSE);
    EXPECT_FALSE(exists(temp.path + "/moved/file"));
    EXPECT_EQ(read_file(held_path + "/file"), "in its place");

    // Its listing is the held folder's, from the first entry each time.
    alignas(8) unsigned char entries[4096];
    for (int listing = 0; listing < 2; listing++) {
        ASSERT_NE(GetFileInformationByHandleEx(folder, FileIdBothDirectoryRestartInfo, entries,
                                               sizeof entries),
                  FALSE);
        std::set<std::string> names;
        for (std::size_t at = 0;;) {
            const auto* entry = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(entries + at);
            std::string name;
            for (DWORD i = 0; i < entry->FileNameLength / 2; i++)
                name += static_cast<char>(entry->FileName[i]);
            names.insert(name);
            if (entry->NextEntryOffset == 0)
                break;
            at += entry->NextEntryOffset;
        }
        EXPECT_EQ(names, (std::set<std::string>{".", ".."}));
        EXPECT_EQ(
            GetFileInformationByHandleEx(folder, FileIdBothDirectoryInfo, entries, sizeof entries),
            FALSE);
        EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    }
    EXPECT_NE(CloseHandle(folder), FALSE);
}

// A removal through a handle removes only the entry opened: a name that
// has come to lead elsewhere, and a read-only file, are refused.
TEST(PosixFileHandles, ARemovalThroughAHandleRemovesOnlyTheEntryOpened)
{
    TempFolder temp;
    plant_file(temp.path + "/swapped", "opened");
    plant_file(temp.path + "/read-only", "kept");
    ASSERT_EQ(chmod((temp.path + "/read-only").c_str(), 0444), 0);
    struct RemovalCase {
        const char* name;
        bool swap_after_opening;
        DWORD error;
    };
    const RemovalCase cases[] = {
        {"swapped", true, ERROR_FILE_NOT_FOUND},
        {"read-only", false, ERROR_ACCESS_DENIED},
    };
    for (const RemovalCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::u16string path = wide_of(temp.path + "\\" + c.name);
        HANDLE file = CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        if (c.swap_after_opening) {
            ASSERT_EQ(rename((temp.path + "/" + c.name).c_str(), (temp.path + "/away").c_str()), 0);
            plant_file(temp.path + "/" + c.name, "another");
        }
        FILE_DISPOSITION_INFO disposition = {TRUE};
        EXPECT_EQ(
            SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition),
            FALSE);
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_NE(CloseHandle(file), FALSE);
        EXPECT_TRUE(exists(temp.path + "/" + c.name));
    }
}

namespace {

// The stand-in's expansion by Windows' rules: a variable's name whatever its
// letter case, one not set left as it is, "%" alone kept; the answer the
// characters with their NUL, or, where the room is too small, the room
// needed, with nothing claimed written.
TEST(PosixPlatform, ExpandsVariablesByWindowsRules)
{
    setenv("ARCHIVE_EXPAND_TEST", "/home/\xe4", 1);
    unsetenv("ARCHIVE_NOT_SET");
    struct ExpandCase {
        std::u16string text;
        std::u16string expanded;
    };
    const ExpandCase cases[] = {
        {u"%ARCHIVE_EXPAND_TEST%/AppData", u"/home/\u00e4/AppData"},
        {u"%archive_expand_test%", u"/home/\u00e4"},
        {u"%ARCHIVE_NOT_SET%/x", u"%ARCHIVE_NOT_SET%/x"},
        {u"100% sure", u"100% sure"},
        {u"", u""},
    };
    for (const ExpandCase& c : cases) {
        WCHAR expanded[64];
        const DWORD needed = static_cast<DWORD>(c.expanded.size() + 1);
        EXPECT_EQ(ExpandEnvironmentStringsW(c.text.c_str(), expanded, 64), needed);
        EXPECT_EQ(std::u16string(expanded), c.expanded);
        EXPECT_EQ(ExpandEnvironmentStringsW(c.text.c_str(), expanded, needed), needed);
        if (needed > 1) {
            EXPECT_EQ(ExpandEnvironmentStringsW(c.text.c_str(), expanded, needed - 1), needed);
        }
    }
    unsetenv("ARCHIVE_EXPAND_TEST");
}

// Compared as Windows compares file names: unit by unit, letter case aside
// through the whole uppercase table when asked, a look-alike never equal.
TEST(PosixPlatform, ComparesOrdinallyWithTheWholeUppercaseTable)
{
    struct CompareCase {
        std::u16string first;
        std::u16string second;
        BOOL ignore_case;
        int answer;
    };
    const CompareCase cases[] = {
        {u"alice", u"ALICE", TRUE, CSTR_EQUAL},
        {u"alice", u"ALICE", FALSE, CSTR_GREATER_THAN},
        {u"\u00e4\u03c9", u"\u00c4\u03a9", TRUE, CSTR_EQUAL},
        {u"\uff41", u"\uff21", TRUE, CSTR_EQUAL},
        {u"\uff21pplication", u"Application", TRUE, CSTR_GREATER_THAN},
        {u"a\\b", u"a\u00a5b", TRUE, CSTR_LESS_THAN},
        {u"abc", u"abcd", TRUE, CSTR_LESS_THAN},
    };
    for (const CompareCase& c : cases) {
        EXPECT_EQ(CompareStringOrdinal(c.first.c_str(), -1, c.second.c_str(), -1, c.ignore_case),
                  c.answer);
        EXPECT_EQ(CompareStringOrdinal(c.first.data(), static_cast<int>(c.first.size()),
                                       c.second.data(), static_cast<int>(c.second.size()),
                                       c.ignore_case),
                  c.answer);
    }
}

} // namespace
