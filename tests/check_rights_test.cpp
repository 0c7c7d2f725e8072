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
    DWORD refusal = ERROR_ACCESS_DENIED; // what a denied open fails with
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
        SetLastError(access_list.refusal);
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

// Each way Windows refuses the two opens, worded for what refused it: a
// sharing violation on the file is a program holding it, on the folder an
// open the check cannot name; busy is a mount point only on the file.
TEST(CheckRights, EachRefusalOfTheOpensSaysWhatRefusedIt)
{
    struct RefusalCase {
        DWORD error;
        bool of_folder;
        std::string verdict;
    };
    const std::string nothing = "verdict: a run now would change nothing: ";
    const RefusalCase cases[] = {
        {ERROR_SHARING_VIOLATION, false, "user.mdb is held open by another program"},
        {ERROR_SHARING_VIOLATION, true,
         "the folder of user.mdb cannot be opened for adding the archive (error 32)"},
        {ERROR_ACCESS_DENIED, false, "this account may not rename user.mdb (access denied"},
        {ERROR_ACCESS_DENIED, true, "this account may not add a file to the folder of user.mdb"},
        {ERROR_FILE_READ_ONLY, false, "user.mdb is immutable or append-only"},
        {ERROR_FILE_READ_ONLY, true, "the folder of user.mdb is immutable or append-only"},
        {ERROR_BUSY, false, "user.mdb is a mount point"},
        {ERROR_BUSY, true,
         "the folder of user.mdb cannot be opened for adding the archive (error 170)"},
        {ERROR_WRITE_PROTECT, false, "user.mdb lies on a write-protected medium"},
        {ERROR_WRITE_PROTECT, true, "user.mdb lies on a write-protected medium"},
        {ERROR_GEN_FAILURE, false, "user.mdb cannot be opened for the rename (error 31)"},
        {ERROR_GEN_FAILURE, true,
         "the folder of user.mdb cannot be opened for adding the archive (error 31)"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "error " << c.error << (c.of_folder ? ", folder" : ""));
        TempFolder temp;
        reset_fake_identity(temp.path);
        plant_file(temp.path + "/" + product + "/1002/user.mdb", "db");
        access_list = {c.of_folder ? FILE_ADD_FILE : 0u, c.of_folder ? 0u : DELETE, {}, c.error};
        Outcome check = run_check_captured({});
        EXPECT_EQ(check.status, 1) << check.out;
        EXPECT_NE(check.out.find("\n" + nothing + c.verdict), std::string::npos) << check.out;
    }
    access_list = {};
}

} // namespace
