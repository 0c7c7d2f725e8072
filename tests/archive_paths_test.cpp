#include "archive/archive_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "path_buffer_checks.h"

namespace {

PathBuffer buffer_of(const std::string& text)
{
    PathBuffer buffer;
    EXPECT_TRUE(copy_into_path_buffer(buffer, text.c_str())) << text;
    return buffer;
}

const std::string product = "\\Application Data\\Orvel\\Tessaquorin\\";

struct CompositionCase {
    const char* what;
    std::string profiles_directory;
    std::string user_name;
    std::string subfolder_name;
    LocalStamp stamp;
    std::string search_pattern;
    std::string database_path;
    std::string archive_path;
};

// The product folder is the search pattern less its "\*"; the data folder
// the database path less its "\user.mdb", with one backslash for an empty
// subfolder name.
std::string without_suffix(const std::string& text, std::size_t length)
{
    return text.substr(0, text.size() - length);
}

TEST(ArchivePaths, ComposeFromTemplates)
{
    const CompositionCase cases[] = {
        {"the documented example",
         "C:\\Documents and Settings",
         "alice",
         "1002",
         {2024, 3, 7, 9, 5},
         "C:\\Documents and Settings\\alice\\Application Data\\Orvel\\Tessaquorin\\*",
         "C:\\Documents and Settings\\alice\\Application Data\\Orvel\\Tessaquorin\\1002\\user.mdb",
         "C:\\Documents and Settings\\alice\\Application Data\\Orvel\\Tessaquorin\\1002\\"
         "user_20240307_0905.mdb"},
        {"leading zeros on every field",
         "C:\\users",
         "bob",
         "backup",
         {987, 1, 1, 0, 5},
         "C:\\users\\bob" + product + "*",
         "C:\\users\\bob" + product + "backup\\user.mdb",
         "C:\\users\\bob" + product + "backup\\user_09870101_0005.mdb"},
        {"last minute of a year",
         "C:\\users",
         "bob",
         "1",
         {2023, 12, 31, 23, 59},
         "C:\\users\\bob" + product + "*",
         "C:\\users\\bob" + product + "1\\user.mdb",
         "C:\\users\\bob" + product + "1\\user_20231231_2359.mdb"},
        {"an empty subfolder leaves an empty component",
         "C:\\users",
         "bob",
         "",
         {2024, 3, 7, 9, 5},
         "C:\\users\\bob" + product + "*",
         "C:\\users\\bob\\Application Data\\Orvel\\Tessaquorin\\\\user.mdb",
         "C:\\users\\bob\\Application Data\\Orvel\\Tessaquorin\\\\user_20240307_0905.mdb"},
        {"names with spaces and bytes above 0x7f are copied as they are",
         "D:\\Profiles",
         "J\xe9r\xf4me Dupont",
         "\xe9t\xe9 2024",
         {2024, 6, 21, 12, 0},
         "D:\\Profiles\\J\xe9r\xf4me Dupont" + product + "*",
         "D:\\Profiles\\J\xe9r\xf4me Dupont" + product + "\xe9t\xe9 2024\\user.mdb",
         "D:\\Profiles\\J\xe9r\xf4me Dupont" + product + "\xe9t\xe9 2024\\user_20240621_1200.mdb"},
    };

    for (const CompositionCase& c : cases) {
        SCOPED_TRACE(c.what);
        PathBuffer profiles = buffer_of(c.profiles_directory);
        PathBuffer user = buffer_of(c.user_name);
        PathBuffer subfolder = buffer_of(c.subfolder_name);
        PathBuffer folder, pattern, data_folder, database, archive;

        ASSERT_TRUE(compose_product_folder(profiles, user, folder));
        EXPECT_EQ(std::string(folder.text), without_suffix(c.search_pattern, 2));
        ASSERT_TRUE(compose_search_pattern(folder, pattern));
        EXPECT_EQ(std::string(pattern.text), c.search_pattern);
        ASSERT_TRUE(compose_data_folder(folder, subfolder, data_folder));
        EXPECT_EQ(std::string(data_folder.text),
                  without_suffix(c.database_path, c.subfolder_name.empty() ? 10 : 9));
        ASSERT_TRUE(compose_database_path(folder, subfolder, database));
        EXPECT_EQ(std::string(database.text), c.database_path);
        ASSERT_TRUE(compose_archive_path(database, c.stamp, archive));
        EXPECT_EQ(std::string(archive.text), c.archive_path);
    }
}

TEST(ArchivePaths, ArchivePathDropsExactlyTheLastFourCharacters)
{
    PathBuffer database = buffer_of("C:\\data\\user.abcd");
    PathBuffer archive;
    ASSERT_TRUE(compose_archive_path(database, {2024, 3, 7, 9, 5}, archive));
    EXPECT_STREQ(archive.text, "C:\\data\\user._20240307_0905.mdb");
}

TEST(ArchivePaths, ArchivePathRefusesAPathShorterThanItsExtension)
{
    PathBuffer archive;
    EXPECT_FALSE(compose_archive_path(buffer_of("mdb"), {2024, 3, 7, 9, 5}, archive));
    EXPECT_TRUE(is_cleared(archive));
}

TEST(ArchivePaths, ArchivePathRefusesAStampThatIsNoCalendarMoment)
{
    PathBuffer archive;
    EXPECT_FALSE(
        compose_archive_path(buffer_of("C:\\data\\user.mdb"), {2023, 2, 29, 9, 5}, archive));
    EXPECT_TRUE(is_cleared(archive));
}

// A user name that makes the composed string exactly `length` bytes long.
std::string user_name_for(std::size_t length, std::size_t fixed)
{
    return std::string(length - fixed, 'u');
}

TEST(ArchivePaths, SearchPatternFitsAt127BytesAndIsRefusedAt128)
{
    const std::string profiles = "C:\\users";
    const std::size_t fixed = profiles.size() + 1 + product.size() + 1;
    for (std::size_t length : {126u, 127u, 128u, 129u}) {
        SCOPED_TRACE(length);
        std::string user = user_name_for(length, fixed);
        if (user.size() > 127)
            continue;
        PathBuffer folder, pattern;
        bool fits = compose_product_folder(buffer_of(profiles), buffer_of(user), folder) &&
                    compose_search_pattern(folder, pattern);
        EXPECT_EQ(fits, length <= 127);
        if (fits)
            EXPECT_EQ(std::string(pattern.text), profiles + "\\" + user + product + "*");
        else
            EXPECT_TRUE(is_cleared(pattern));
    }
}

TEST(ArchivePaths, DatabasePathFitsAt127BytesAndIsRefusedAt128)
{
    const std::string profiles = "C:\\users";
    const std::string subfolder = "1002";
    const std::size_t fixed = profiles.size() + 1 + product.size() + subfolder.size() + 9;
    for (std::size_t length : {127u, 128u}) {
        SCOPED_TRACE(length);
        std::string user = user_name_for(length, fixed);
        PathBuffer folder, database;
        ASSERT_TRUE(compose_product_folder(buffer_of(profiles), buffer_of(user), folder));
        bool fits = compose_database_path(folder, buffer_of(subfolder), database);
        EXPECT_EQ(fits, length == 127);
        if (fits)
            EXPECT_EQ(std::strlen(database.text), 127u);
        else
            EXPECT_TRUE(is_cleared(database));
    }
}

// The archive name is 14 bytes longer than the database name, so a database
// path of 113 bytes is the longest that can still be archived.
TEST(ArchivePaths, ArchivePathFitsAt127BytesAndIsRefusedAt128)
{
    for (std::size_t database_length : {112u, 113u, 114u, 127u}) {
        SCOPED_TRACE(database_length);
        std::string database = "C:\\" + std::string(database_length - 12, 'd') + "\\user.mdb";
        ASSERT_EQ(database.size(), database_length);
        PathBuffer archive;
        bool fits = compose_archive_path(buffer_of(database), {2024, 3, 7, 9, 5}, archive);
        EXPECT_EQ(fits, database_length + 14 <= 127);
        if (fits)
            EXPECT_EQ(std::string(archive.text),
                      database.substr(0, database.size() - 4) + "_20240307_0905.mdb");
        else
            EXPECT_TRUE(is_cleared(archive));
    }
}

TEST(PathBuffer, CopyTakesAtMost127BytesAndRefusesMore)
{
    PathBuffer buffer;
    EXPECT_TRUE(copy_into_path_buffer(buffer, std::string(127, 'x').c_str()));
    EXPECT_EQ(std::strlen(buffer.text), 127u);
    EXPECT_FALSE(copy_into_path_buffer(buffer, std::string(128, 'x').c_str()));
    EXPECT_TRUE(is_cleared(buffer));
}

// A joined path fits with its NUL or is refused whole, its room cleared, in
// ANSI and in wide text alike.
TEST(PathBuffer, AJoinedPathFitsWholeOrIsRefusedCleared)
{
    for (std::size_t length : {2u, 126u, 127u, 128u, 200u}) {
        SCOPED_TRACE(length);
        const std::string folder(length - 2, 'f');
        const std::string expected = folder + "\\n";
        const bool fits = length <= 127;
        char ansi[128];
        std::memset(ansi, 'x', sizeof ansi);
        EXPECT_EQ(join_path(folder.c_str(), '\\', "n", ansi, sizeof ansi), fits);
        EXPECT_EQ(std::string(ansi, sizeof ansi),
                  fits ? expected + std::string(sizeof ansi - length, '\0')
                       : std::string(sizeof ansi, '\0'));

        std::vector<WCHAR> wide_folder(folder.begin(), folder.end());
        wide_folder.push_back(0);
        const WCHAR wide_name[] = {'n', 0};
        WCHAR wide[128];
        std::fill(std::begin(wide), std::end(wide), static_cast<WCHAR>('x'));
        EXPECT_EQ(join_path(wide_folder.data(), '\\', wide_name, wide, 128), fits);
        for (std::size_t at = 0; at < 128; at++) {
            const WCHAR unit = fits && at < length ? static_cast<WCHAR>(expected[at]) : 0;
            ASSERT_EQ(wide[at], unit) << at;
        }
    }
    char none[1] = {'x'};
    EXPECT_FALSE(join_path("", '\\', "", none, 0));
    EXPECT_EQ(none[0], 'x');
    EXPECT_TRUE(copy_whole("", none, 1));
    EXPECT_EQ(none[0], '\0');
}

} // namespace
