// The check's count of the archives over scripted listings of the
// database's folder: wherever the host runs, root or not, a listing that
// fails part way is no count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check/archive_listing.h"
#include "platform/platform.h"
#include "scripted_listing.h"

namespace {

TEST(CheckArchivesListing, AListingThatFailsPartWayIsNoCount)
{
    struct ListingCase {
        const char* what;
        std::uint32_t open_error;
        std::uint32_t end_error;
        bool complete;
        std::uint32_t count;
        std::uint32_t error;
    };
    const ListingCase cases[] = {
        {"read to its end", 0, ERROR_NO_MORE_FILES, true, 2, 0},
        {"failing after the archives it gave", 0, ERROR_GEN_FAILURE, false, 0, ERROR_GEN_FAILURE},
        {"failing at its opening", ERROR_ACCESS_DENIED, ERROR_NO_MORE_FILES, false, 0,
         ERROR_ACCESS_DENIED},
        {"a folder gone before it was listed", ERROR_PATH_NOT_FOUND, ERROR_NO_MORE_FILES, true, 0,
         ERROR_PATH_NOT_FOUND},
    };
    const std::vector<ScriptedEntry> entries = {{FILE_ATTRIBUTE_DIRECTORY, "."},
                                                {FILE_ATTRIBUTE_DIRECTORY, ".."},
                                                {FILE_ATTRIBUTE_NORMAL, "user.mdb"},
                                                {FILE_ATTRIBUTE_NORMAL, "user_20240101_0101.mdb"},
                                                {FILE_ATTRIBUTE_NORMAL, "user_20240102_0101.mdb"}};
    ArchivePlan plan = {};
    ASSERT_TRUE(copy_into_path_buffer(plan.data_folder, "C:\\p\\1002"));
    ASSERT_TRUE(copy_into_path_buffer(plan.database_path, "C:\\p\\1002\\user.mdb"));
    plan.selection.folder_listed = true;
    for (const ListingCase& c : cases) {
        SCOPED_TRACE(c.what);
        set_listing_script({c.open_error, entries, c.end_error, look_up_exact, 28591});
        ArchiveListing listing;
        list_archives(plan, listing);
        EXPECT_TRUE(listing.looked);
        EXPECT_EQ(listing.complete, c.complete);
        EXPECT_EQ(listing.error, c.error);
        if (c.complete) {
            EXPECT_EQ(listing.count, c.count);
        }
        EXPECT_EQ(searches_left_open(), 0);
    }
}

} // namespace
