// The rights the check asks of the database and of its folder are the ones
// the rename needs, told apart as a Windows folder's access list tells them
// apart: the right to add a file, for a file named user.mdb, and the right to
// add a subfolder, for a folder of that name. Neither POSIX permissions nor
// Wine (docs/behaviour.md) answer the two differently, so here the check's
// looks go through a small model of such a list; the rest is the stand-in's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check_capture.h"
#include "fake_identity.h"
#include "platform/platform.h"
#include "temp_folder.h"

namespace {

// What the access list of every entry the check opens denies, and what was
// asked of which path.
struct AccessList {
    DWORD folder_denies = 0; // the rights of an open with backup semantics
    DWORD file_denies = 0;   // of any other
    std::vector<std::string> asked;
};
AccessList access_list;

} // namespace

// The check's CreateFileA, by the name its looks are built to call here.
HANDLE create_file_under_access_list(const char* path, DWORD access, DWORD share,
                                     SECURITY_ATTRIBUTES* security, DWORD disposition, DWORD flags,
                                     HANDLE model);

HANDLE create_file_under_access_list(const char* path, DWORD access, DWORD share,
                                     SECURITY_ATTRIBUTES* security, DWORD disposition, DWORD flags,
                                     HANDLE model)
{
    access_list.asked.push_back(std::string(path) + " " + std::to_string(access));
    const bool of_folder = (flags & FILE_FLAG_BACKUP_SEMANTICS) != 0 &&
                           (access == FILE_ADD_FILE || access == FILE_ADD_SUBDIRECTORY);
    if ((access & (of_folder ? access_list.folder_denies : access_list.file_denies)) != 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    return CreateFileA(path, access, share, security, disposition, flags, model);
}

namespace {

const std::string product = "alice/Application Data/Orvel/Tessaquorin";

TEST(CheckRights, TheFolderIsAskedForTheRightToAddAnEntryOfTheDatabasesKind)
{
    struct RightsCase {
        const char* what;
        bool database_is_folder;
        DWORD folder_denies;
        DWORD file_denies;
        int status;
        std::string verdict;
    };
    const std::string may_not_add =
        "verdict: a run now would change nothing: this account may not add a file to the folder "
        "of user.mdb";
    const std::string would_rename = "verdict: a run now would rename ";
    const RightsCase cases[] = {
        {"a file, where nothing is denied", false, 0, 0, 0, would_rename},
        {"a file, where adding a file is denied", false, FILE_ADD_FILE, 0, 1, may_not_add},
        {"a file, where only adding a subfolder is denied", false, FILE_ADD_SUBDIRECTORY, 0, 0,
         would_rename},
        {"a folder, where adding a subfolder is denied", true, FILE_ADD_SUBDIRECTORY, 0, 1,
         may_not_add},
        {"a folder, where only adding a file is denied", true, FILE_ADD_FILE, 0, 0, would_rename},
        {"a file that denies its deletion", false, 0, DELETE, 1,
         "verdict: a run now would change nothing: this account may not rename user.mdb"},
    };
    for (const RightsCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder temp;
        reset_fake_identity(temp.path);
        const std::string folder = temp.path + "/" + product + "/1002";
        if (c.database_is_folder)
            make_folders(folder + "/user.mdb");
        else
            plant_file(folder + "/user.mdb", "db");
        access_list = {c.folder_denies, c.file_denies, {}};
        Outcome check = run_check_captured({});
        EXPECT_EQ(check.status, c.status) << check.out;
        EXPECT_NE(check.out.find("\n" + c.verdict), std::string::npos) << check.out;
        // Each open for the rename's rights, no more: the database for
        // deletion, then its folder.
        std::vector<std::string> expected = {
            temp.path + "\\alice\\Application Data\\Orvel\\Tessaquorin\\1002\\user.mdb " +
            std::to_string(DELETE)};
        if (c.file_denies == 0)
            expected.push_back(
                temp.path + "\\alice\\Application Data\\Orvel\\Tessaquorin\\1002 " +
                std::to_string(c.database_is_folder ? FILE_ADD_SUBDIRECTORY : FILE_ADD_FILE));
        EXPECT_EQ(access_list.asked, expected);
    }
    access_list = {};
}

} // namespace
