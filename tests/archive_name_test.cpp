// The archive name, written by the one writer and read by the one reader:
// every name written is read back as its stamp, and nothing else is read.
#include "common/archive_name.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

bool same_stamp(const LocalStamp& a, const LocalStamp& b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
           a.minute == b.minute;
}

struct WrittenCase {
    const char* what;
    LocalStamp stamp;
    const char* name; // null: refused
};

TEST(ArchiveName, WrittenAsReadBackAndRefusedForNoCalendarMoment)
{
    const WrittenCase cases[] = {
        {"the documented example", {2024, 3, 7, 9, 5}, "user_20240307_0905.mdb"},
        {"leading zeros on every field", {987, 1, 1, 0, 5}, "user_09870101_0005.mdb"},
        {"the first moment a name can carry", {1, 1, 1, 0, 0}, "user_00010101_0000.mdb"},
        {"the last", {9999, 12, 31, 23, 59}, "user_99991231_2359.mdb"},
        {"a leap day", {2024, 2, 29, 12, 0}, "user_20240229_1200.mdb"},
        {"a leap day of a fourth century", {2000, 2, 29, 12, 0}, "user_20000229_1200.mdb"},
        {"no leap day in a century", {1900, 2, 29, 12, 0}, nullptr},
        {"the 31st of a month of 30", {2024, 4, 31, 12, 0}, nullptr},
        {"year 0", {0, 1, 1, 0, 0}, nullptr},
        {"a year of five digits", {10000, 1, 1, 0, 0}, nullptr},
        {"month 13", {2024, 13, 1, 0, 0}, nullptr},
        {"day 0", {2024, 1, 0, 0, 0}, nullptr},
        {"hour 24", {2024, 1, 1, 24, 0}, nullptr},
        {"minute 60", {2024, 1, 1, 23, 60}, nullptr},
        {"fields too wide for their digits", {65535, 65535, 65535, 65535, 65535}, nullptr},
    };
    for (const WrittenCase& c : cases) {
        SCOPED_TRACE(c.what);
        char name[archive_name_length + 1];
        std::memset(name, 'x', sizeof name);
        const bool written = write_archive_name(c.stamp, name);
        EXPECT_EQ(written, c.name != nullptr);
        // The same moment as the reports show it.
        char text[stamp_text_length + 1];
        std::memset(text, 'x', sizeof text);
        EXPECT_EQ(write_stamp_text(c.stamp, 'T', text), written);
        if (!written) {
            EXPECT_EQ(std::string(name, sizeof name), std::string(sizeof name, '\0'));
            EXPECT_EQ(std::string(text, sizeof text), std::string(sizeof text, '\0'));
            continue;
        }
        EXPECT_STREQ(name, c.name);
        const std::string digits = std::string(c.name).substr(5, 13);
        EXPECT_EQ(std::string(text), digits.substr(0, 4) + "-" + digits.substr(4, 2) + "-" +
                                         digits.substr(6, 2) + "T" + digits.substr(9, 2) + ":" +
                                         digits.substr(11, 2));
        LocalStamp read = {};
        EXPECT_TRUE(read_archive_name(name, read));
        EXPECT_TRUE(same_stamp(read, c.stamp));
    }
}

TEST(ArchiveName, ReadsNoOtherName)
{
    const char* const others[] = {
        "user_20240307_0905.mdb.bak",
        "USER_20240307_0905.mdb",
        "user_20240307_0905.MDB",
        "user_2024030_70905.mdb",
        "user_20240307-0905.mdb",
        "user-20240307_0905.mdb",
        "user_20240307_0905_mdb",
        "user_2024030a_0905.mdb",
        "user_20240307_090.mdb",
        "user_20240307_09051.mdb",
        "xuser_20240307_0905.mdb",
        "user_00000307_0905.mdb",
        "user_20241307_0905.mdb",
        "user_20240230_0905.mdb",
        "user_20240307_2400.mdb",
        "user_20240307_0960.mdb",
        "user_+2024307_0905.mdb",
        "user_ 2024307_0905.mdb",
        "",
        "user.mdb",
    };
    for (const char* name : others) {
        SCOPED_TRACE(name);
        LocalStamp stamp;
        EXPECT_FALSE(read_archive_name(name, stamp));
    }
}

// Name order is time order: the prune keeps the newest by their numbers, the
// check names the last listed as the newest.
TEST(ArchiveName, NumbersSortAsNamesAndTimesDo)
{
    const LocalStamp in_order[] = {{999, 12, 31, 23, 59}, {2024, 2, 29, 23, 59},
                                   {2024, 3, 1, 0, 0},    {2024, 3, 1, 0, 1},
                                   {2024, 3, 1, 1, 0},    {2024, 10, 1, 0, 0}};
    for (std::size_t at = 1; at < sizeof in_order / sizeof in_order[0]; at++) {
        SCOPED_TRACE(at);
        char earlier[archive_name_length + 1];
        char later[archive_name_length + 1];
        ASSERT_TRUE(write_archive_name(in_order[at - 1], earlier));
        ASSERT_TRUE(write_archive_name(in_order[at], later));
        EXPECT_LT(std::strcmp(earlier, later), 0);
        EXPECT_LT(stamp_number(in_order[at - 1]), stamp_number(in_order[at]));
    }
    EXPECT_EQ(stamp_number({2024, 3, 7, 9, 5}), 202403070905u);
}

} // namespace
