// Paths in the check's report as the system resolves them, while the tool
// renames by the path as composed.
#include "check/shown_path.h"

#include <gtest/gtest.h>

#include <string>

#include "archive/run_archive.h"
#include "check_capture.h"
#include "fake_identity.h"
#include "temp_folder.h"

namespace {

struct ResolvedCase {
    const char* what;
    const char* path;
    PathStyle style;
    DWORD code_page;
    const char* shown;
};

// Each case's path as `resolve` gives it, read in the case's code page.
template <std::size_t count>
void expect_resolved(const ResolvedCase (&cases)[count],
                     PathBuffer (*resolve)(const PathBuffer&, PathStyle))
{
    for (const ResolvedCase& c : cases) {
        SCOPED_TRACE(c.what);
        fake_identity.ansi_code_page = c.code_page;
        PathBuffer path;
        ASSERT_TRUE(copy_into_path_buffer(path, c.path));
        EXPECT_STREQ(resolve(path, c.style).text, c.shown);
    }
    fake_identity.ansi_code_page = 28591;
}

TEST(ShownPath, EachRunOfSeparatorsIsOneOfTheSystemsOwn)
{
    const ResolvedCase cases[] = {
        {"the empty component of a database in the product folder",
         "C:\\u\\a\\Tessaquorin\\\\user.mdb", windows_style, 28591,
         "C:\\u\\a\\Tessaquorin\\user.mdb"},
        {"the host's root profiles directory", "/\\root\\Application Data", host_style, 28591,
         "/root/Application Data"},
        {"a host path", "/tmp/x\\alice\\\\user.mdb", host_style, 28591, "/tmp/x/alice/user.mdb"},
        {"a slash is a separator to Windows", "C:\\u/a\\\\b", windows_style, 28591, "C:\\u\\a\\b"},
        {"a UNC path keeps its leading pair", "\\\\server\\\\share\\a", windows_style, 28591,
         "\\\\server\\share\\a"},
        {"the host has no UNC pair", "//tmp\\a", host_style, 28591, "/tmp/a"},
        {"a path Windows takes as it is", "\\\\?\\C:\\a\\\\b", windows_style, 28591,
         "\\\\?\\C:\\a\\\\b"},
        {"a trail byte of the backslash's value is no separator", "C:\\\x95\\\\b", windows_style,
         932, "C:\\\x95\\\\b"},
        {"nor in the host's style", "/t\\\x95\\\\b", host_style, 932, "/t/\x95\\/b"},
        {"the same byte in a code page without pairs is one", "C:\\\x95\\\\b", windows_style, 28591,
         "C:\\\x95\\b"},
    };
    expect_resolved(cases, resolved_path);
}

// A folder's path as the profile's and the application data's are compared:
// a separator at its end names the same folder, but for a root's own.
TEST(ShownPath, AFoldersSeparatorAtItsEndIsDroppedButARoots)
{
    const ResolvedCase cases[] = {
        {"a folder", "C:\\Users\\alice\\", windows_style, 28591, "C:\\Users\\alice"},
        {"a run of them", "C:\\Users\\alice\\/\\", windows_style, 28591, "C:\\Users\\alice"},
        {"a share's folder", "\\\\server\\share\\", windows_style, 28591, "\\\\server\\share"},
        {"a host folder", "/home/alice/", host_style, 28591, "/home/alice"},
        {"a drive's root", "C:\\", windows_style, 28591, "C:\\"},
        {"the root of the current drive", "\\", windows_style, 28591, "\\"},
        {"a UNC path's leading pair", "\\\\", windows_style, 28591, "\\\\"},
        {"the host's root", "//", host_style, 28591, "/"},
        {"none at the end", "C:\\Users\\alice", windows_style, 28591, "C:\\Users\\alice"},
        {"a trail byte of the backslash's value ends it", "C:\\\x83\x5c", windows_style, 932,
         "C:\\\x83\x5c"},
        {"and a separator after it", "C:\\\x83\x5c\\", windows_style, 932, "C:\\\x83\x5c"},
    };
    expect_resolved(cases, resolved_folder);
}

std::string line_of(const std::string& report, const std::string& name)
{
    std::size_t at = report.find("\n" + name);
    return at == std::string::npos ? "" : report.substr(at + 1, report.find('\n', at + 1) - at - 1);
}

struct ReportCase {
    const char* what;
    std::string profiles_suffix; // after the temporary folder, as the identity answers it
    std::string subfolder;       // where the database lies, below the product folder
};

// The report shows one separator where the composed path has two; the run
// still hands the rename the path as composed, and it renames the file the
// report names.
TEST(ShownPath, TheReportShowsPathsAsResolvedAndTheRunRenamesThatFile)
{
    const std::string product = "/alice/Application Data/Orvel/Tessaquorin";
    const ReportCase cases[] = {
        {"the database in the product folder itself", "", ""},
        {"a profiles directory ending in a separator, as the root's \"/\" does", "/", "1002/"},
    };
    for (const ReportCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder temp;
        reset_fake_identity(temp.path + c.profiles_suffix);
        const std::string folder = temp.path + product + "/" + c.subfolder;
        plant_file(folder + "user.mdb", "database");

        Outcome check = run_check_captured({});
        EXPECT_EQ(check.status, 0) << check.out;
        EXPECT_EQ(line_of(check.out, "database: "), "database: " + folder + "user.mdb (present)");
        EXPECT_EQ(line_of(check.out, "archive: "),
                  "archive: " + folder + "user_20240307_0905.mdb (free)");
        EXPECT_EQ(line_of(check.out, "product folder: ")
                      .substr(0, 16 + temp.path.size() + product.size()),
                  "product folder: " + temp.path + product);

        EXPECT_EQ(run_archive(), 0);
        EXPECT_FALSE(exists(folder + "user.mdb"));
        EXPECT_EQ(read_file(folder + "user_20240307_0905.mdb"), "database");
    }
}

} // namespace
