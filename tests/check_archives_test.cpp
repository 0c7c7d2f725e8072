// The check's archives line: what earlier runs left beside the database,
// counted from one more listing, the verdict untouched.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "check_capture.h"
#include "fake_identity.h"
#include "temp_folder.h"

namespace {

const std::string product = "alice/Application Data/Orvel/Tessaquorin";

// Gives the line that starts with `name`, without its line end, or "" if there is none. The search
// includes the preceding newline, so the report's very first line is never found.
std::string line_of(const std::string& report, const std::string& name)
{
    std::size_t at = report.find("\n" + name);
    // `at` is the newline before the line. If no newline closes it, the count comes out huge and
    // substr stops at the end of the report.
    return at == std::string::npos ? "" : report.substr(at + 1, report.find('\n', at + 1) - at - 1);
}

struct Sized {
    std::string path; // below the product folder
    off_t size;       // made sparse, so that gigabytes cost nothing
};

struct ArchivesCase {
    const char* what;
    std::vector<Sized> files;
    std::vector<std::string> folders;
    std::string line;
};

TEST(CheckArchives, CountsExactlyTheNamesARunGivesAndTheirSizes)
{
    const std::vector<std::string> look_alikes = {
        "1002/user_20261219_0905.mdb.bak", "1002/USER_20261220_0905.mdb",
        "1002/user_20261221_0905.MDB",     "1002/user_2026122_10905.mdb",
        "1002/user_20261318_0905.mdb",     "1002/user_20260230_0905.mdb",
        "1002/user_20261218_2400.mdb",     "1002/user_20261218_0960.mdb",
        "1002/user_20261222_09051.mdb",    "1002/user_2026122a_0905.mdb",
        "1002/user_00001222_0905.mdb",     "1002/xuser_20261222_0905.mdb",
    };
    std::vector<Sized> mixed = {{"1002/user_20261218_0905.mdb", 1000},
                                {"1002/user_20250101_0000.mdb", 2000},
                                {"1002/user_20240229_2359.mdb", 48}};
    for (const std::string& name : look_alikes)
        mixed.push_back({name, 1 << 20});
    const off_t mib = 1 << 20;
    const ArchivesCase cases[] = {
        {"none beside the database", {}, {}, "archives: none in 1002"},
        {"archives among names that only look like them",
         mixed,
         {"1002/user_20261223_0905.mdb"},
         "archives: 3 in 1002, newest user_20261218_0905.mdb (2026-12-18 09:05), 3 KiB in all"},
        {"sizes in bytes",
         {{"1002/user_20240101_0101.mdb", 500}},
         {},
         "archives: 1 in 1002, newest user_20240101_0101.mdb (2024-01-01 01:01), 500 bytes in all"},
        // The largest unit reached, to the nearest whole one, a half up.
        {"1023 bytes stay bytes",
         {{"1002/user_20240101_0101.mdb", 1023}},
         {},
         "archives: 1 in 1002, newest user_20240101_0101.mdb (2024-01-01 01:01), 1023 bytes in "
         "all"},
        {"1024 bytes are a KiB",
         {{"1002/user_20240101_0101.mdb", 1024}},
         {},
         "archives: 1 in 1002, newest user_20240101_0101.mdb (2024-01-01 01:01), 1 KiB in all"},
        {"a KiB and a half rounds up",
         {{"1002/user_20240101_0101.mdb", 1536}},
         {},
         "archives: 1 in 1002, newest user_20240101_0101.mdb (2024-01-01 01:01), 2 KiB in all"},
        {"a byte less rounds down",
         {{"1002/user_20240101_0101.mdb", 1535}},
         {},
         "archives: 1 in 1002, newest user_20240101_0101.mdb (2024-01-01 01:01), 1 KiB in all"},
        {"sizes in MiB",
         {{"1002/user_20240101_0101.mdb", 200 * mib}, {"1002/user_20240102_0101.mdb", 12 * mib}},
         {},
         "archives: 2 in 1002, newest user_20240102_0101.mdb (2024-01-02 01:01), 212 MiB in all"},
        {"sizes past 4 GiB, the listing's high word",
         {{"1002/user_20240101_0101.mdb", 5 * 1024 * mib},
          {"1002/user_20240102_0101.mdb", 4 * 1024 * mib - 1}},
         {},
         "archives: 2 in 1002, newest user_20240102_0101.mdb (2024-01-02 01:01), 9 GiB in all"},
    };
    for (const ArchivesCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder temp;
        reset_fake_identity(temp.path);
        const std::string root = temp.path + "/" + product + "/";
        plant_file(root + "1001/user.mdb", "older");
        plant_file(root + "1002/user.mdb", "current");
        for (const Sized& file : c.files) {
            plant_file(root + file.path, "");
            ASSERT_EQ(truncate((root + file.path).c_str(), file.size), 0);
        }
        for (const std::string& folder : c.folders)
            make_folders(root + folder);
        Outcome check = run_check_captured({});
        EXPECT_EQ(check.status, 0) << check.out;
        EXPECT_EQ(line_of(check.out, "archives: "), c.line) << check.out;
    }
}

// Where no data subfolder qualifies, the archives lie in the product folder;
// where there is no product folder, there is nothing to list.
TEST(CheckArchives, ListsTheFolderOfTheDatabaseOrNothing)
{
    TempFolder temp;
    reset_fake_identity(temp.path);
    plant_file(temp.path + "/" + product + "/user.mdb", "loose");
    // Stamped one minute before the fake clock's 09:05, so it counts as an archive without taking
    // the new name.
    plant_file(temp.path + "/" + product + "/user_20240307_0904.mdb", "12345");
    Outcome check = run_check_captured({});
    EXPECT_EQ(line_of(check.out, "archives: "),
              "archives: 1 in the product folder, newest user_20240307_0904.mdb (2024-03-07 "
              "09:04), 5 bytes in all")
        << check.out;

    // Takes the product folder away with the user's, but leaves the profiles directory itself.
    remove_tree(temp.path + "/alice");
    check = run_check_captured({});
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(check.out.find("archives:"), std::string::npos) << check.out;
}

} // namespace
