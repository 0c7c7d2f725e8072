// The Windows check under Wine names paths as Windows resolves them.
//
// Left out: an archive name held by a dangling symbolic link. Wine 8.0 lists
// no dangling link (neither a look-up of its name nor "dir /a" finds it) and
// its attribute query follows the link, so the check cannot see it there,
// and Wine's MoveFileA replaces it; Windows sees the link and refuses.
#include "wine_case.h"

namespace {

// No subfolder qualifies: the composed path holds an empty component, which
// the report shows as Windows resolves it while the tool renames by it.
TEST_F(WineEndToEnd, TheDatabaseInTheProductFolderIsShownWithOneSeparator)
{
    const std::string user = "loose";
    WineCase c = {
        "user.mdb directly in the product folder", user, {{"user.mdb", file, "db"}}, "user.mdb", 0};
    c.report_holds = "\ndatabase: C:\\users\\" + user +
                     "\\Application Data\\Orvel\\Tessaquorin\\user.mdb (present)";
    check_then_run_each_form(c);
}

} // namespace
