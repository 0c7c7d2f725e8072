// What the check's looks at a planned rename see of a symbolic link: the link
// itself, as Windows does, so that a name held by one is taken.
#include "check/rename_probe.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "archive/run_archive.h"
#include "fake_identity.h"
#include "temp_folder.h"

namespace {

TEST(CheckProbe, AnArchiveNameHeldByALinkIsTakenAndTheRunReplacesNothing)
{
    const char* const targets[] = {"nothing-here", "user.mdb", "."};
    for (const char* target : targets) {
        SCOPED_TRACE(target);
        TempFolder temp;
        reset_fake_identity(temp.path);
        const std::string folder = temp.path + "/alice/Application Data/Orvel/Tessaquorin/1002";
        plant_file(folder + "/user.mdb", "db");
        const std::string link = folder + "/user_20240307_0905.mdb";
        ASSERT_EQ(symlink(target, link.c_str()), 0);

        ArchivePlan plan;
        plan_archive(plan);
        ASSERT_EQ(plan.outcome, plan_ready);
        RenameProspect prospect;
        probe_rename(plan, prospect);
        EXPECT_EQ(prospect.database, database_file);
        EXPECT_EQ(prospect.archive_name, archive_name_taken);

        EXPECT_EQ(run_archive(), 0);
        EXPECT_EQ(read_file(folder + "/user.mdb"), "db");
        char held[64] = {};
        ASSERT_GT(readlink(link.c_str(), held, sizeof held - 1), 0);
        EXPECT_STREQ(held, target);
    }
}

} // namespace
