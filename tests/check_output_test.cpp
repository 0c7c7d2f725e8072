// The check's output where it cannot all be written, and as a console shows it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "check/run_check.h"
#include "fake_identity.h"
#include "temp_folder.h"

namespace {

// The check with standard output a pipe whose reader has gone, as in
// "archive-user-db-check | true" once true has ended: the lost report must
// be status 4, not a death by SIGPIPE.
int check_into_closed_pipe(const char* argument)
{
    int ends[2];
    if (pipe(ends) != 0)
        return -1;
    close(ends[0]);
    fflush(stdout);
    const int saved_out = dup(1);
    dup2(ends[1], 1);
    close(ends[1]);
    const char* arguments[] = {"archive-user-db-check", argument};
    const int status = run_check(argument != nullptr ? 2 : 1, arguments);
    dup2(saved_out, 1);
    close(saved_out);
    return status;
}

TEST(CheckOutput, AReportIntoAPipeWithoutReaderIsStatusFour)
{
    TempFolder temp;
    reset_fake_identity(temp.path);
    plant_file(temp.path + "/alice/Application Data/Orvel/Tessaquorin/1002/user.mdb", "db");
    for (const char* argument :
         {static_cast<const char*>(nullptr), "--json", "--help", "--version"}) {
        SCOPED_TRACE(argument != nullptr ? argument : "the report");
        EXPECT_EQ(check_into_closed_pipe(argument), 4);
    }
    EXPECT_TRUE(exists(temp.path + "/alice/Application Data/Orvel/Tessaquorin/1002/user.mdb"));
}

} // namespace
