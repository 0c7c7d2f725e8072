/*
 * Runs run_archive() against real folders under a temporary profiles directory and judges it by
 * the tree it leaves behind. Tests plant files, adjust the global fake_identity (directory, user
 * name, code page, clock) and compare the files before and after. The return value is expected to
 * be 0 whether or not a database was archived, so the file checks carry the verdict. SetUp resets
 * fake_identity before each test, but within a test it keeps what the last case wrote.
 */
#include "archive/run_archive.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "fake_identity.h"
#include "temp_folder.h"

namespace {

// Maps a path relative to the snapshot folder to the file's bytes, so comparing two trees shows
// moved, changed and lost files alike.
typedef std::map<std::string, std::string> Tree;

const std::string product = "alice/Application Data/Orvel/Tessaquorin";

// A run over a temporary profiles folder, for the account alice, at
// 7 March 2024, 09:05:30.
class RunArchive : public testing::Test {
  protected:
    void SetUp() override { reset_fake_identity(temp.path); }

    void plant(const std::string& relative, const std::string& bytes)
    {
        plant_file(temp.path + "/" + relative, bytes);
    }

    void plant_folder(const std::string& relative) { make_folders(temp.path + "/" + relative); }

    Tree tree() { return snapshot_tree(temp.path); }

    void expect_run_changes_nothing()
    {
        Tree before = tree();
        EXPECT_EQ(run_archive(), 0);
        EXPECT_EQ(tree(), before);
    }

    // One run: `from` is renamed to `to`, bytes and all, and nothing else moves.
    void expect_run_renames(const std::string& from, const std::string& to)
    {
        Tree expected = tree();
        // Without this check operator[] below would insert a missing `from` with empty bytes. A
        // failure leaves only this helper, not the calling test.
        ASSERT_EQ(expected.count(from), 1u);
        expected[to] = expected[from];
        expected.erase(from);
        EXPECT_EQ(run_archive(), 0);
        EXPECT_EQ(tree(), expected);
    }

    // A run for `user_name` under `code_page`, in a profiles folder of its
    // own: the database archived, or left as it is.
    static void expect_archived_for(DWORD code_page, const std::string& user_name,
                                    const std::u16string& wide_user_name, bool archives)
    {
        // The same user name recurs under code pages 932 and 1252; in a shared folder the first
        // case's archive would already hold the name the second one needs.
        TempFolder fresh;
        fake_identity.profiles_directory = fresh.path;
        fake_identity.ansi_code_page = code_page;
        fake_identity.user_name = user_name;
        fake_identity.wide_user_name = wide_user_name;
        const std::string folder = user_name + "/Application Data/Orvel/Tessaquorin/1002";
        plant_file(fresh.path + "/" + folder + "/user.mdb", "database");
        EXPECT_EQ(run_archive(), 0);
        EXPECT_EQ(exists(fresh.path + "/" + folder + "/user_20240307_0905.mdb"), archives);
        EXPECT_NE(exists(fresh.path + "/" + folder + "/user.mdb"), archives);
    }

    TempFolder temp;
};

// "1002" sorts after "1001", so only its user.mdb is renamed. One clock reading must serve both
// date and time, as two could fall on either side of midnight.
TEST_F(RunArchive, ArchivesTheDatabaseOfTheFolderThatSortsLast)
{
    plant(product + "/1001/user.mdb", "older database");
    plant(product + "/1002/user.mdb", "current database");
    plant(product + "/1002/other.mdb", "left alone");
    expect_run_renames(product + "/1002/user.mdb", product + "/1002/user_20240307_0905.mdb");
    EXPECT_EQ(fake_identity.clock_reads, 1);
}

TEST_F(RunArchive, ASecondRunInTheSameMinuteIsRefusedAndBothFilesStay)
{
    plant(product + "/1002/user.mdb", "first");
    EXPECT_EQ(run_archive(), 0);
    ASSERT_EQ(read_file(temp.path + "/" + product + "/1002/user_20240307_0905.mdb"), "first");

    plant(product + "/1002/user.mdb", "second");
    // 09:05:59 still gives user_20240307_0905.mdb, because the name carries no seconds. The second
    // database must stay put rather than replace the first archive.
    fake_identity.now.wSecond = 59;
    expect_run_changes_nothing();

    fake_identity.now.wMinute = 6;
    fake_identity.now.wSecond = 0;
    EXPECT_EQ(run_archive(), 0);
    EXPECT_EQ(read_file(temp.path + "/" + product + "/1002/user_20240307_0906.mdb"), "second");
    EXPECT_EQ(read_file(temp.path + "/" + product + "/1002/user_20240307_0905.mdb"), "first");
    EXPECT_FALSE(exists(temp.path + "/" + product + "/1002/user.mdb"));
}

TEST_F(RunArchive, ChangesNothingWhenThereIsNothingToArchive)
{
    struct Layout {
        const char* what;
        std::map<std::string, std::string> files;
        std::vector<std::string> folders;
    };
    // The folder is chosen before the database is looked for: a 1002 without user.mdb does not
    // send the run back to 1001. "backup" sorts after "1001" because 'b' (0x62) is greater than
    // '1' (0x31), so it is chosen although it is empty.
    const Layout layouts[] = {
        {"no product folder",
         {{"alice/user.mdb", "x"},
          {"bob/Application Data/Orvel/"
           "Tessaquorin/1/user.mdb",
           "bob's"}},
         {}},
        {"no database in the chosen folder",
         {{product + "/1001/user.mdb", "older"}, {product + "/1002/readme.txt", "x"}},
         {}},
        {"the folder that sorts last holds no database",
         {{product + "/1001/user.mdb", "older"}},
         {product + "/backup"}},
        {"the archive name is taken by a folder",
         {{product + "/1002/user.mdb", "db"}},
         {product + "/1002/user_20240307_0905.mdb"}},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.what);
        TempFolder fresh;
        fake_identity.profiles_directory = fresh.path;
        for (const auto& file : layout.files)
            plant_file(fresh.path + "/" + file.first, file.second);
        for (const std::string& folder : layout.folders)
            make_folders(fresh.path + "/" + folder);

        Tree before = snapshot_tree(fresh.path);
        EXPECT_EQ(run_archive(), 0);
        EXPECT_EQ(snapshot_tree(fresh.path), before);
    }
}

// The empty subfolder name addresses a database lying in the product folder.
TEST_F(RunArchive, WithoutAQualifyingFolderArchivesTheDatabaseInTheProductFolder)
{
    // A name with a leading dot does not qualify as a subfolder, so .hidden must be passed over.
    plant(product + "/user.mdb", "loose database");
    plant(product + "/.hidden/user.mdb", "dot folder");
    EXPECT_EQ(run_archive(), 0);
    EXPECT_EQ(read_file(temp.path + "/" + product + "/user_20240307_0905.mdb"), "loose database");
    EXPECT_FALSE(exists(temp.path + "/" + product + "/user.mdb"));
    EXPECT_EQ(read_file(temp.path + "/" + product + "/.hidden/user.mdb"), "dot folder");
}

TEST_F(RunArchive, StopsWhenTheIdentityCannotBeHad)
{
    struct IdentityFault {
        const char* what;
        bool profiles_query_fails;
        bool user_query_fails;
        std::string profiles_directory_suffix;
        std::string user_name;
    };
    // The 128 bytes include the terminating null, so 127 letters are already refused. The profiles
    // directory is padded to the same size: with a temp.path of 20 bytes, a slash and 106 letters
    // make 127. The subtraction is unsigned, so temp.path may have at most 126 bytes.
    const IdentityFault faults[] = {
        {"the profiles query fails", true, false, "", "alice"},
        {"the user query fails", false, true, "", "alice"},
        {"the user name is empty", false, false, "", ""},
        {"the user name needs 128 bytes", false, false, "", std::string(127, 'a')},
        {"the user name needs far more", false, false, "", std::string(300, 'a')},
        {"the profiles directory needs 128 bytes", false, false,
         "/" + std::string(126 - temp.path.size(), 'p'), "alice"},
    };
    // Where an empty or missing component would point, and the real place.
    plant("Application Data/Orvel/Tessaquorin/1001/user.mdb", "shared database");
    plant(product + "/1001/user.mdb", "alice's database");
    plant(std::string(127, 'a') + "/Application Data/Orvel/Tessaquorin/1/user.mdb", "long");

    for (const IdentityFault& fault : faults) {
        SCOPED_TRACE(fault.what);
        fake_identity.profiles_query_fails = fault.profiles_query_fails;
        fake_identity.user_query_fails = fault.user_query_fails;
        fake_identity.profiles_directory = temp.path + fault.profiles_directory_suffix;
        fake_identity.user_name = fault.user_name;
        // Set back for each case, so the check below shows that this run stopped before reading
        // the clock.
        fake_identity.clock_reads = 0;
        expect_run_changes_nothing();
        EXPECT_EQ(fake_identity.clock_reads, 0);
    }
}

// Windows 10 can make UTF-8 the ANSI code page. There the confirmation must
// not ask for what UTF-8 refuses (a best-fit flag, a default character), or
// every run would stop; a name UTF-8 cannot encode still stops it.
TEST_F(RunArchive, UnderTheUtf8AnsiCodePageTheIdentityIsStillConfirmed)
{
    struct CodePageCase {
        const char* what;
        std::string user_name; // what the ANSI call answers, in UTF-8
        std::u16string wide_user_name;
        bool archives;
    };
    // U+1F600 is a surrogate pair in UTF-16 and the four bytes F0 9F 98 80 in UTF-8. A lone
    // surrogate has no UTF-8 form: the ANSI answer holds EF BF BD, the replacement character
    // U+FFFD, so the two answers differ and the run must stop.
    const CodePageCase cases[] = {
        {"an ASCII name", "alice", u"alice", true},
        {"a name outside ASCII", "J\xc3\xa9r\xc3\xb4me", u"J\u00e9r\u00f4me", true},
        {"a name outside the BMP", "z\xf0\x9f\x98\x80", u"z\U0001F600", true},
        {"a lone surrogate, which UTF-8 cannot encode", "z\xef\xbf\xbd",
         std::u16string(u"z") + static_cast<char16_t>(0xD800), false},
    };
    for (const CodePageCase& c : cases) {
        SCOPED_TRACE(c.what);
        expect_archived_for(65001, c.user_name, c.wide_user_name, c.archives);
    }
}

// A user name is read by character too: in the double-byte code pages a
// second byte of 0x5C or 0x7C is part of a character, not a backslash or a
// bar, while a real dot at the end still stops the run.
TEST_F(RunArchive, UserNamesAreReadByCharacterInTheAnsiCodePage)
{
    struct UserCase {
        const char* what;
        DWORD code_page;
        std::string user_name;
        bool archives;
    };
    const std::string noto = "\x94\x5c\x93\x6f"; // 932: two kanji, the first ending in 0x5C
    // In 932 the bytes 94 5C 93 6F pair up as two characters; in 1252 each byte stands alone and
    // 5C is a backslash. An added dot follows two whole pairs, so it is a real dot. In the last
    // case the lead byte 94 has no second byte.
    const UserCase cases[] = {
        {"a second byte 0x7C", 932, "\x83\x7c\x81\x5b\x83\x8b", true},
        {"a second byte 0x5C", 932, noto, true},
        {"Big5 with 0x5C", 950, "\xb3\x5c", true},
        {"the same bytes in code page 1252 hold a backslash", 1252, noto, false},
        {"a real dot at the end", 932, noto + ".", false},
        {"half a character at the end", 932, "ab\x94", false},
    };
    for (const UserCase& c : cases) {
        SCOPED_TRACE(c.what);
        expect_archived_for(c.code_page, c.user_name, u"", c.archives);
    }
}

TEST_F(RunArchive, AnEmptyProfilesDirectoryStopsTheRun)
{
    fake_identity.profiles_directory = "";
    // The profiles directory comes first: an empty one must end the run before the user is queried
    // or the clock read.
    fake_identity.user_queries = 0;
    EXPECT_EQ(run_archive(), 0);
    EXPECT_EQ(fake_identity.user_queries, 0);
    EXPECT_EQ(fake_identity.clock_reads, 0);
}

// The archive path is the longest string; it must fit whole or nothing moves.
TEST_F(RunArchive, ArchivesAtTheLongestPathThatFitsAndNotOneByteLonger)
{
    const std::string tail = "/Application Data/Orvel/Tessaquorin/1002/user_20240307_0905.mdb";
    const std::size_t fixed = temp.path.size() + 1 + tail.size();
    ASSERT_LT(fixed, 127u) << "the temporary folder's path is too long for this test";
    // The limit of 127 bytes leaves out the terminating null. With a temp.path of 20 bytes, fixed
    // is 20 + 1 + 63 = 84 and the longest user name 43 bytes. The assertion above keeps this
    // unsigned subtraction from wrapping.
    const std::size_t longest_user = 127 - fixed;

    for (std::size_t user_length : {longest_user, longest_user + 1}) {
        SCOPED_TRACE(user_length);
        std::string user(user_length, 'u');
        fake_identity.user_name = user;
        std::string folder = user + "/Application Data/Orvel/Tessaquorin/1002";
        plant(folder + "/user.mdb", "database");
        Tree before = tree();
        EXPECT_EQ(run_archive(), 0);
        Tree expected = before;
        // With one byte more only the archive path is too long: user.mdb is 14 bytes shorter than
        // the archive name, so the source path still fits at 114 bytes.
        if (user_length == longest_user) {
            ASSERT_EQ((temp.path + "/" + user + tail).size(), 127u);
            expected.erase(folder + "/user.mdb");
            expected[folder + "/user_20240307_0905.mdb"] = "database";
        }
        EXPECT_EQ(tree(), expected);
    }
}

// The 130 z's sort last in byte order, since their third 'z' (0x7A) is greater than the backslash
// (0x5C) in the other name. The run must not fall back to 1001, where the backslash name would
// also lead if it were read as a path.
TEST_F(RunArchive, ChangesNothingWhenTheFolderThatSortsLastCannotBeAddressed)
{
    plant(product + "/1001/user.mdb", "older database");
    plant(product + "/" + std::string(130, 'z') + "/user.mdb", "newest database");
    plant(product + "/zz\\..\\1001/user.mdb", "odd name");
    expect_run_changes_nothing();
}

// The plants need a case-sensitive file system, where USER.MDB and user.mdb are two files.
TEST_F(RunArchive, OnlyTheDatabaseFileNameIsTaken)
{
    plant(product + "/1002/USER.MDB", "other case");
    plant(product + "/1002/user.mdb.bak", "backup");
    plant(product + "/1002/user_20240307_0904.mdb", "an earlier archive");
    plant(product + "/1002/user.mdb", "database");
    expect_run_renames(product + "/1002/user.mdb", product + "/1002/user_20240307_0905.mdb");
}

} // namespace
