// The check's output where it cannot all be written, and as a console shows it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "check/run_check.h"
#include "check_capture.h"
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

// Redirected with a console, the report is in the console's output code
// page (here ISO 8859-1, the stand-in's only other one), not the names'
// UTF-8: each character of a name there as its byte, one the code page
// lacks as the escapes of its bytes, never a look-alike; the words in the
// user's language where that code page carries its table (German), else
// English for the whole report (Japanese). Without a console, or with one
// whose code page takes no exact conversion, the names' own code page,
// bytes unchanged.
TEST(CheckOutput, RedirectedOutputIsInTheConsolesCodePageWhereThereIsOne)
{
    struct CodePageCase {
        const char* locale;
        UINT console_code_page;
        std::vector<std::string> lines; // each of them in the report
    };
    const std::string name = "Gr\xc3\xb6\xc3\x9f"
                             "e\xe2\x82\xac\xe3\x82\xbd"; // Größe€ソ
    const CodePageCase cases[] = {
        {"de_DE.UTF-8",
         28591,
         {"\nBenutzername: alice\n", "\nDatenunterordner: Gr\xf6\xdf"
                                     "e\\xe2\\x82\\xac\\xe3\\x82\\xbd\n"}},
        {"ja_JP.UTF-8",
         28591,
         {"\nuser name: alice\n", "\ndata subfolder: Gr\xf6\xdf"
                                  "e\\xe2\\x82\\xac\\xe3\\x82\\xbd\n"}},
        {"de_DE.UTF-8", 0, {"\nBenutzername: alice\n", "\nDatenunterordner: " + name + "\n"}},
        // A console set to a code page that takes no exact conversion
        // (ISO 2022's): the names' own, where it would write nothing.
        {"de_DE.UTF-8", 50220, {"\nBenutzername: alice\n", "\nDatenunterordner: " + name + "\n"}},
    };
    for (const CodePageCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.locale << " " << c.console_code_page);
        TempFolder temp;
        reset_fake_identity(temp.path);
        fake_identity.console_output_code_page = c.console_code_page;
        setenv("LC_ALL", c.locale, 1);
        plant_file(temp.path + "/alice/Application Data/Orvel/Tessaquorin/" + name + "/user.mdb",
                   "current");
        const Outcome text = run_check_captured({});
        const Outcome json = run_check_captured({"--json"});
        fake_identity.console_output_code_page = 0;
        const Outcome json_without = run_check_captured({"--json"});
        setenv("LC_ALL", "C.UTF-8", 1);
        EXPECT_EQ(text.status, 0) << text.out;
        for (const std::string& line : c.lines)
            EXPECT_NE(text.out.find(line), std::string::npos) << line << "\n" << text.out;
        if (c.console_code_page == 28591) {
            // "würde" in ISO 8859-1, where German is written; no UTF-8 at all.
            EXPECT_EQ(text.out.find("w\xfcrde") != std::string::npos,
                      std::string(c.locale) == "de_DE.UTF-8")
                << text.out;
            EXPECT_EQ(text.out.find('\xc3'), std::string::npos) << text.out;
        }
        EXPECT_EQ(json.out, json_without.out);
    }
}

} // namespace
