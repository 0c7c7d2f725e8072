// The prune programs under Wine: Windows' own handles, wide listing of the
// held folders and removal through the handle that confirmed a file, over
// planted product folders, the whole tree compared after each run. Wine
// lists a link to a file as a plain file and opens the file it leads to:
// the rows with links show that the open file's own name refuses both.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <set>
#include <thread>
#include <string>
#include <vector>

#include "prune_lines.h"
#include "wine_deployment.h"
#include "wine_locales.h"

namespace {

const std::string prune_tool = ARCHIVE_WINDOWS_PRUNE_EXE;
const std::string windowless_prune_tool = ARCHIVE_WINDOWS_PRUNE_TWIN_EXE;

// The stamp of an archive `days` days before now, local time.
std::string days_ago(int days)
{
    return archive_stamp_of(std::time(nullptr) - static_cast<std::time_t>(days) * 24 * 60 * 60);
}

std::size_t lines_led_by(const std::string& out, const std::string& head)
{
    std::size_t count = 0;
    for (std::size_t at = 0; at < out.size(); at = out.find('\n', at) + 1) {
        if (out.compare(at, head.size(), head) == 0)
            count++;
        if (out.find('\n', at) == std::string::npos)
            break;
    }
    return count;
}

bool ends_with(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// `files`, and `count` FIFOs in 1002 named like archives of February 2024.
std::vector<std::string> fifos_beside(std::vector<std::string> files, int count)
{
    for (int at = 0; at < count; at++) {
        char name[64];
        std::snprintf(name, sizeof name, "1002/user_202402%02d_%02d00.mdb (fifo)", 1 + at / 24,
                      at % 24);
        files.push_back(name);
    }
    return files;
}

// The names fifos_beside gives `count` FIFOs.
std::set<std::string> fifo_names(int count)
{
    std::set<std::string> names;
    for (const std::string& file : fifos_beside({}, count))
        names.insert(file.substr(0, file.size() - 7));
    return names;
}

struct WinePruneCase {
    const char* what;
    // Below the product folder: "!name" read-only, "name -> target" a link,
    // "name => file" a second name of a file planted before it, "name
    // (fifo)" a FIFO.
    std::vector<std::string> files;
    std::vector<std::string> arguments;
    std::set<std::string> removed;
    std::set<std::string> failed;
    int status;
};

class WinePrune : public testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_NE(wine_prefix, nullptr);
        ASSERT_TRUE(exists(prune_tool)) << prune_tool;
        users = wine_prefix->drive_c + "/users";
    }

    // A user of its own per run: one run's files out of another's way.
    std::string plant(const std::string& user, const std::vector<std::string>& files)
    {
        const std::string root = users + "/" + user + product + "/";
        spawn({"/bin/rm", "-rf", users + "/" + user}, "root");
        make_folders(root);
        for (const std::string& file : files) {
            const bool read_only = file[0] == '!';
            const std::string path = root + (read_only ? file.substr(1) : file);
            const std::size_t arrow = file.find(" -> ");
            const std::size_t same = file.find(" => ");
            if (same != std::string::npos) {
                EXPECT_EQ(link((root + file.substr(same + 4)).c_str(),
                               (root + file.substr(0, same)).c_str()),
                          0)
                    << file;
                continue;
            }
            if (arrow != std::string::npos) {
                const std::string link = root + file.substr(0, arrow);
                make_folders(link.substr(0, link.rfind('/')));
                EXPECT_EQ(symlink(file.substr(arrow + 4).c_str(), link.c_str()), 0) << file;
                continue;
            }
            if (ends_with(file, " (fifo)")) {
                const std::string fifo = root + file.substr(0, file.size() - 7);
                make_folders(fifo.substr(0, fifo.rfind('/')));
                EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0) << file;
                continue;
            }
            if (path.back() == '/') {
                make_folders(path);
                continue;
            }
            plant_file(path, file);
            if (read_only) {
                EXPECT_EQ(chmod(path.c_str(), 0444), 0);
            }
        }
        return users + "/" + user;
    }

    Outcome prune_as(const std::string& user, const std::string& program,
                     std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), program);
        return run_started_under_wine(arguments, user);
    }

    // A dry run that changes nothing, then the real run removing exactly
    // what it listed, then the windowless twin over a fresh copy: silent,
    // the same status, the same tree.
    void expect_case(const WinePruneCase& c, const std::string& user)
    {
        SCOPED_TRACE(c.what);
        const std::string home = plant(user, c.files);
        const Tree before = snapshot_tree(home);

        std::vector<std::string> dry = c.arguments;
        dry.push_back("--dry-run");
        Outcome listed = prune_as(user, prune_tool, dry);
        EXPECT_EQ(listed.status, c.status) << listed.out << listed.err;
        EXPECT_EQ(snapshot_tree(home), before);
        EXPECT_EQ(named_by(listed.out, "would remove: "), c.removed) << listed.out;
        EXPECT_EQ(lines_led_by(listed.out, "would remove: "), c.removed.size())
            << "an archive named twice:\n"
            << listed.out;
        EXPECT_EQ(named_by(listed.out, "not removed: "), c.failed) << listed.out;

        Outcome real = prune_as(user, prune_tool, c.arguments);
        EXPECT_EQ(real.status, c.status) << real.out << real.err;
        EXPECT_EQ(named_by(real.out, "removed: "), c.removed) << real.out;
        // What the dry run counted, the real one did: archives, bytes, failures.
        EXPECT_EQ(totals_of(listed.out), totals_of(real.out)) << listed.out << real.out;
        EXPECT_EQ(named_by(real.out, "not removed: "), c.failed) << real.out;
        Tree expected = before;
        for (const std::string& path : c.removed)
            EXPECT_EQ(expected.erase("Application Data/Orvel/Tessaquorin/" + path), 1u) << path;
        const Tree after = snapshot_tree(home);
        EXPECT_EQ(after, expected);

        const std::string twin_home = plant(user, c.files);
        Outcome quiet = prune_as(user, windowless_prune_tool, c.arguments);
        EXPECT_EQ(quiet.status, c.status);
        EXPECT_EQ(quiet.out + quiet.err, "");
        EXPECT_EQ(snapshot_tree(twin_home), after);
        spawn({"/bin/rm", "-rf", home}, "root");
    }

    std::string users;
};

TEST_F(WinePrune, KeepsTheNewestAndRemovesNothingElse)
{
    const std::string fresh = days_ago(1);
    const std::string month = days_ago(29);
    const std::string old = days_ago(31);
    const std::string older = days_ago(400);
    const WinePruneCase cases[] = {
        {"the N newest of each folder, the product folder's own among them",
         {"1001/user_20240101_0000.mdb", "1001/user_20240102_0000.mdb",
          "1001/user_20231231_2359.mdb", "1001/user_20240103_0000.mdb", "1001/user.mdb",
          "1002/user_20240201_0000.mdb", "1002/user_20240202_0000.mdb", "user_20230101_0000.mdb",
          "user_20220101_0000.mdb", "user_20240101_0000.mdb"},
         {"--keep", "2"},
         {"1001/user_20231231_2359.mdb", "1001/user_20240101_0000.mdb", "user_20220101_0000.mdb"},
         {},
         0},
        {"--max-age 30: older goes, the newest of each folder stays whatever its age",
         {"1001/user_" + fresh + ".mdb", "1001/user_" + month + ".mdb", "1001/user_" + old + ".mdb",
          "1002/user_" + old + ".mdb", "1002/user_" + older + ".mdb"},
         {"--keep", "10", "--max-age", "30"},
         {"1001/user_" + old + ".mdb", "1002/user_" + older + ".mdb"},
         {},
         0},
        {"names that only look like archives, a folder named like one, fullwidth digits "
         "listed as an archive's name",
         {"1002/user_20240301_0000.mdb", "1002/user_20240101_0000.mdb", "1002/user.mdb",
          "1002/USER_20200101_0000.MDB", "1002/user_20201301_0000.mdb",
          "1002/user_20200230_0905.mdb", "1002/user_20200101_2460.mdb",
          "1002/user_20200101_0000.mdb.bak", "1002/user_20200102_0000.mdb/",
          // "user_２０２０0101_0000.mdb", which the ANSI listing gave as
          // user_20200101_0000.mdb, whose look-up found USER_20200101_0000.MDB.
          "1002/user_\xef\xbc\x92\xef\xbc\x90\xef\xbc\x92\xef\xbc\x90"
          "0101_0000.mdb",
          "1002/user_\xef\xbc\x92\xef\xbc\x90\xef\xbc\x92\xef\xbc\x90"
          "0103_0000.mdb",
          "1003./user_20190101_0000.mdb", "1003./user_20190101_0001.mdb",
          ".hidden/user_20190101_0000.mdb", ".hidden/user_20190101_0001.mdb",
          "1002/deeper/user_20190101_0000.mdb", "1002/deeper/user_20190101_0001.mdb"},
         {"--keep", "1"},
         {"1002/user_20240101_0000.mdb"},
         {},
         0},
        {"fullwidth digits listed as a newer archive's name take none of the N places",
         {"1002/user_20240101_0000.mdb", "1002/user_20230101_0000.mdb",
          // "user_２０２５0101_0000.mdb", which the ANSI listing gave as
          // user_20250101_0000.mdb.
          "1002/user_\xef\xbc\x92\xef\xbc\x90\xef\xbc\x92\xef\xbc\x95"
          "0101_0000.mdb"},
         {"--keep", "1"},
         {"1002/user_20230101_0000.mdb"},
         {},
         0},
        {"fullwidth digits listed as the newest archive's name take none of the N places: "
         "the N kept are N archives",
         {"1002/user_20260101_0000.mdb", "1002/user_20250101_0000.mdb",
          "1002/user_20240101_0000.mdb",
          // "user_２０２６0101_0000.mdb", which the ANSI listing gave as
          // user_20260101_0000.mdb.
          "1002/user_\xef\xbc\x92\xef\xbc\x90\xef\xbc\x92\xef\xbc\x96"
          "0101_0000.mdb"},
         {"--keep", "2"},
         {"1002/user_20240101_0000.mdb"},
         {},
         0},
        {"a look-alike folder beside its twin: the twin pruned once, the look-alike, which "
         "has no ANSI form, passed over",
         {"1007/user_20240101_0000.mdb", "1007/user_20230101_0000.mdb",
          "\xef\xbc\x91\xef\xbc\x90\xef\xbc\x90\xef\xbc\x97/user_20240101_0000.mdb",
          "\xef\xbc\x91\xef\xbc\x90\xef\xbc\x90\xef\xbc\x97/user_20230101_0000.mdb"},
         {"--keep", "1"},
         {"1007/user_20230101_0000.mdb"},
         {},
         0},
        {"a FIFO named like a newer archive cannot be confirmed: it takes no place, and is "
         "said, status 5",
         {"1002/user_20240101_0000.mdb", "1002/user_20230101_0000.mdb",
          "1002/user_20240102_0000.mdb (fifo)"},
         {"--keep", "1"},
         {"1002/user_20230101_0000.mdb"},
         {"1002/user_20240102_0000.mdb"},
         5},
        {"70 FIFOs named like newer archives: none takes a place, each is said once",
         fifos_beside({"1002/user_20240101_0000.mdb", "1002/user_20230101_0000.mdb",
                       "1002/user_20220101_0000.mdb"},
                      70),
         {"--keep", "2"},
         {"1002/user_20220101_0000.mdb"},
         fifo_names(70),
         5},
        {"data folders named as devices, which an opening relative to the product folder "
         "would take literally, are passed over: none of their archives goes",
         {"NUL/user_20240101_0000.mdb", "NUL/user_20230101_0000.mdb", "Aux/user_20240101_0000.mdb",
          "Aux/user_20230101_0000.mdb", "con.dat/user_20240101_0000.mdb",
          "con.dat/user_20230101_0000.mdb", "COM1/user_20240101_0000.mdb",
          "COM1/user_20230101_0000.mdb", "lpt\xc2\xb9/user_20240101_0000.mdb",
          "lpt\xc2\xb9/user_20230101_0000.mdb", "1002/user_20240101_0000.mdb",
          "1002/user_20230101_0000.mdb"},
         {"--keep", "1"},
         {"1002/user_20230101_0000.mdb"},
         {},
         0},
        {"a second name of a kept file (a hard link) takes no place: the N kept are N files",
         {"1002/user_20240101_0000.mdb", "1002/user_20240102_0000.mdb",
          "1002/user_20240103_0000.mdb",
          "1002/user_20240104_0000.mdb => 1002/user_20240103_0000.mdb"},
         {"--keep", "2"},
         {"1002/user_20240101_0000.mdb"},
         {},
         0},
        {"two names of one file both removed free its bytes, in a dry run too",
         {"1002/user_20240101_0000.mdb",
          "1002/user_20240102_0000.mdb => 1002/user_20240101_0000.mdb",
          "1002/user_20240103_0000.mdb", "1002/user_20240104_0000.mdb"},
         {"--keep", "2"},
         {"1002/user_20240101_0000.mdb", "1002/user_20240102_0000.mdb"},
         {},
         0},
        {"a stamp later than now takes none of the N places and never goes",
         {"1002/user_20991231_2359.mdb", "1002/user_20240101_0000.mdb",
          "1002/user_20230101_0000.mdb"},
         {"--keep", "1"},
         {"1002/user_20230101_0000.mdb"},
         {},
         0},
        {"a link named like an archive opens as the file it leads to, which names itself "
         "otherwise: neither goes; a data folder that is a link is passed over",
         {"1002/user_20240101_0000.mdb", "1002/user_20230101_0000.mdb",
          "1002/user_20200101_0000.mdb -> ../../../../outside.mdb", "../../../outside.mdb",
          "9999 -> ../../../other", "../../../other/user_20200101_0000.mdb",
          "../../../other/user_20190101_0000.mdb"},
         {"--keep", "1"},
         {"1002/user_20230101_0000.mdb"},
         {},
         0},
        {"a read-only archive is said, status 5, the others go",
         {"1002/user_20240103_0000.mdb", "1002/user_20240102_0000.mdb",
          "!1002/user_20240101_0000.mdb", "1002/user_20231201_0000.mdb"},
         {"--keep", "1"},
         {"1002/user_20240102_0000.mdb", "1002/user_20231201_0000.mdb"},
         {"1002/user_20240101_0000.mdb"},
         5},
    };
    int number = 0;
    for (const WinePruneCase& c : cases)
        expect_case(c, "prune" + std::to_string(number++));
}

// A product folder that is a link (on Windows, a junction to where a user
// moved the application's data) is followed by the tool and by the prune:
// both act in the folder it leads to.
TEST_F(WinePrune, AProductFolderThatIsALinkIsPrunedWhereTheToolWorks)
{
    const std::string home = plant("prunelinked", {});
    const std::string orvel = home + "/Application Data/Orvel";
    spawn({"/bin/rm", "-rf", orvel + "/Tessaquorin"}, "root");
    for (const char* file :
         {"1002/user.mdb", "1002/user_20240101_0000.mdb", "1002/user_20230101_0000.mdb"})
        plant_file(orvel + "/Elsewhere/" + file, file);
    ASSERT_EQ(symlink("Elsewhere", (orvel + "/Tessaquorin").c_str()), 0);
    Outcome pruned = prune_as("prunelinked", prune_tool, {"--keep", "1"});
    EXPECT_EQ(pruned.status, 0) << pruned.out;
    EXPECT_EQ(named_by(pruned.out, "removed: "),
              std::set<std::string>{"1002/user_20230101_0000.mdb"});
    EXPECT_FALSE(exists(orvel + "/Elsewhere/1002/user_20230101_0000.mdb"));
    EXPECT_TRUE(exists(orvel + "/Elsewhere/1002/user_20240101_0000.mdb"));
    Outcome archived = run_started_under_wine({tool}, "prunelinked");
    EXPECT_EQ(archived.status, 0) << archived.out << archived.err;
    EXPECT_FALSE(exists(orvel + "/Elsewhere/1002/user.mdb"));
    EXPECT_TRUE(exists(orvel + "/Tessaquorin"));
    spawn({"/bin/rm", "-rf", home}, "root");
}

// Wine answers no own path longer than 267 characters, "\\?\\" included: with
// the product folder a link to a folder whose own path is 248 characters
// long, its data folder's is 253 and its archives' 276. No archive can be
// confirmed: none goes, and each is said, once (status 5), by the count
// rule and by age alike.
TEST_F(WinePrune, AnArchiveWhoseOwnPathCannotBeAskedIsSaid)
{
    const std::string user = "prunedeep";
    const std::string home = plant(user, {});
    const std::string orvel = home + "/Application Data/Orvel";
    spawn({"/bin/rm", "-rf", orvel + "/Tessaquorin"}, "root");
    const std::string own_prefix = "\\\\?\\C:\\users\\" + user + "\\Application Data\\Orvel\\";
    const std::string deep(248 - own_prefix.size(), 'd');
    for (const char* file : {"1002/user_20240101_0000.mdb", "1002/user_20230101_0000.mdb",
                             "1002/user_20220101_0000.mdb"})
        plant_file(orvel + "/" + deep + "/" + file, file);
    ASSERT_EQ(symlink(deep.c_str(), (orvel + "/Tessaquorin").c_str()), 0);
    const Tree before = snapshot_tree(home);
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--keep", "1"},
          std::vector<std::string>{"--keep", "1", "--max-age", "30"}}) {
        Outcome pruned = prune_as(user, prune_tool, arguments);
        EXPECT_EQ(pruned.status, 5) << pruned.out;
        EXPECT_EQ(
            named_by(pruned.out, "not removed: "),
            (std::set<std::string>{"1002/user_20240101_0000.mdb", "1002/user_20230101_0000.mdb",
                                   "1002/user_20220101_0000.mdb"}))
            << pruned.out;
        EXPECT_EQ(lines_led_by(pruned.out, "not removed: "), 3u) << pruned.out;
        EXPECT_NE(pruned.out.find("error 234)"), std::string::npos) << pruned.out;
        EXPECT_EQ(snapshot_tree(home), before);
    }
    spawn({"/bin/rm", "-rf", home}, "root");
}

// Wine opens a link's target, and a file's path below its drive's root is
// the same on every drive: a link in the data folder to the file at the
// very same path on a drive D: names itself as the archive listed but for
// its drive, and is no archive. Neither it nor the file it leads to goes.
TEST_F(WinePrune, ALinkToTheSamePathOnAnotherDriveIsNoArchive)
{
    const std::string drive_d = wine_prefix->folder.path + "/drive_d";
    const std::string letter = wine_prefix->prefix + "/dosdevices/d:";
    make_folders(drive_d);
    struct stat known;
    if (lstat(letter.c_str(), &known) != 0) {
        ASSERT_EQ(symlink(drive_d.c_str(), letter.c_str()), 0);
    }
    const std::string user = "prunedrive";
    const std::string home =
        plant(user, {"1002/user_20240101_0000.mdb", "1002/user_20230101_0000.mdb"});
    const std::string below_root = "/users/" + user + product + "/1002/user_20200101_0000.mdb";
    const std::string on_d = drive_d + below_root;
    plant_file(on_d, "on D:");
    const std::string link = wine_prefix->drive_c + below_root;
    ASSERT_EQ(symlink(on_d.c_str(), link.c_str()), 0);

    Outcome pruned = prune_as(user, prune_tool, {"--keep", "1"});
    EXPECT_EQ(pruned.status, 0) << pruned.out << pruned.err;
    EXPECT_EQ(named_by(pruned.out, "removed: "),
              std::set<std::string>{"1002/user_20230101_0000.mdb"})
        << pruned.out;
    EXPECT_EQ(read_file(on_d), "on D:");
    struct stat status;
    EXPECT_EQ(lstat(link.c_str(), &status), 0) << "the link went";
    spawn({"/bin/rm", "-rf", home, drive_d + "/users"}, "root");
}

// Another Windows process of the user moving names in a loop while the
// prune runs (tests/windows_helpers/move_in_loop.cpp), a bounded number of
// runs. A Linux process renaming would not be held back by anything a
// Windows program does under Wine, so the mover is a Windows program; and
// as Wine's MoveFileExW of a link moves the folder the link leads to, a
// link swapped in is the host's case only (prune_tests). Every
// file names its planted path in its bytes, wherever the moves leave it:
// nothing the rule keeps ever goes, nothing outside the product folder, and
// what the report names as removed is what went.
struct WineMoveCase {
    const char* what;
    std::vector<std::string> files;
    std::vector<std::string> moved; // below the product folder: two or three names
    std::set<std::string> may_go;   // files (by their bytes) the rule lets go
};

TEST_F(WinePrune, NamesMovedWhileItRunsLoseOnlyWhatTheirOwnRuleLets)
{
    std::vector<std::string> older;
    for (int day = 1; day <= 29; day++)
        older.push_back("1002/user_202401" + std::string(day < 10 ? "0" : "") +
                        std::to_string(day) + "_0000.mdb");
    const std::set<std::string> older_set(older.begin(), older.end());
    std::vector<std::string> swapped = older;
    for (const char* file : {"1002/user_20240130_0000.mdb", "1003/user_20200101_0000.mdb"})
        swapped.push_back(file);
    const WineMoveCase cases[] = {
        {"two data folders swapped", swapped, {"1002", "1003", "1004"}, older_set},
        {"an old archive renamed away beside USER_...MDB, which keeps it from coming back",
         {"1002/user_20240102_0000.mdb", "1002/user_20240101_0000.mdb",
          "1002/user_20200101_0000.mdb", "1002/USER_20200101_0000.MDB"},
         {"1002/user_20200101_0000.mdb", "1002/user_20200101_0000.tmp"},
         {"1002/user_20240101_0000.mdb", "1002/user_20200101_0000.mdb"}},
    };
    int number = 0;
    for (const WineMoveCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string user = "prunemoved" + std::to_string(number++);
        std::size_t refused_somewhere = 0;
        for (int run = 0; run < 30; run++) {
            const std::string home = plant(user, c.files);
            const Tree before = snapshot_tree(home);
            // From a later moment in each run, so that the moves fall on
            // each step of the prune in turn.
            std::vector<std::string> command = {helpers + "/move_in_loop.exe", "--after",
                                                std::to_string(run * 4)};
            for (const std::string& name : c.moved)
                command.push_back(windows_path_of(user + product + "/" + name));
            for (const std::string& word :
                 {std::string("--"), prune_tool, std::string("--keep"), std::string("1")})
                command.push_back(word);
            Outcome ran = run_started_under_wine(command, user);
            EXPECT_TRUE(ran.status == 0 || ran.status == 5) << "status " << ran.status << "\n"
                                                            << ran.out << ran.err;
            if (ran.err.find("refused 0") == std::string::npos)
                refused_somewhere++;
            std::set<std::string> survivors;
            for (const auto& entry : snapshot_tree(home))
                survivors.insert(entry.second);
            std::size_t removed = 0;
            for (const auto& entry : before) {
                if (entry.second.empty() || entry.second.compare(0, 3, "-> ") == 0 ||
                    survivors.count(entry.second) != 0)
                    continue;
                removed++;
                ASSERT_EQ(c.may_go.count(entry.second), 1u)
                    << "run " << run << ": removed beyond the rule: " << entry.second << "\n"
                    << ran.out;
            }
            EXPECT_EQ(named_by(ran.out, "removed: ").size(), removed) << ran.out;
        }
        spawn({"/bin/rm", "-rf", users + "/" + user}, "root");
        // The folders held refuse the mover's renames while they are pruned.
        if (c.moved.size() == 3) {
            EXPECT_GT(refused_somewhere, 0u);
        }
    }
}

// The vendor folder above the product folder swapped, by a Windows process,
// with a copy tree holding files of the same names (Orvel to Spare, Copy to
// Orvel, Spare to Copy, in a loop): Wine does not refuse a rename above a
// held folder, so the held folders' paths come to mean the copy's folders.
// Every folder and archive is opened relative to the folder held, so the
// files of only one tree ever go in a run, whatever the moves. The runs are a bounded
// number here; docs/retention.md gives a series of 100.
TEST_F(WinePrune, TheVendorFolderSwappedWithACopyLosesFilesOfOneTreeOnly)
{
    const char* const runs_text = std::getenv("ARCHIVE_WINE_SWAP_RUNS");
    const int runs = runs_text != nullptr ? std::atoi(runs_text) : 20;
    const std::string user = "prunevendor";
    std::vector<std::string> archives;
    for (int day = 1; day <= 50; day++) {
        char name[64];
        std::snprintf(name, sizeof name, "1002/user_2024%02d%02d_0000.mdb", 1 + (day - 1) / 28,
                      1 + (day - 1) % 28);
        archives.push_back(name);
    }
    const std::string application_data = "/Application Data/";
    std::size_t said_not_done = 0;
    std::size_t runs_said_not_done = 0;
    for (int run = 0; run < runs; run++) {
        const std::string home = plant(user, archives);
        for (const std::string& name : archives)
            plant_file(home + application_data + "Copy/Tessaquorin/" + name, "copy of " + name);
        const Tree before = snapshot_tree(home);
        std::vector<std::string> command = {helpers + "/move_in_loop.exe", "--after",
                                            std::to_string(run % 10 * 3)};
        for (const char* name : {"Orvel", "Copy", "Spare"})
            command.push_back(windows_path_of(user + application_data + name));
        for (const std::string& word :
             {std::string("--"), prune_tool, std::string("--keep"), std::string("1")})
            command.push_back(word);
        Outcome ran = run_started_under_wine(command, user);
        EXPECT_TRUE(ran.status == 0 || ran.status == 5) << "status " << ran.status << "\n"
                                                        << ran.out << ran.err;
        std::set<std::string> survivors;
        for (const auto& entry : snapshot_tree(home))
            survivors.insert(entry.second);
        // The product folder is opened by its path, once: it may be the
        // copy's, when the moves have put the copy there at that moment.
        // Then the copy's folders are the ones held, and only they lose
        // files; never both trees in one run.
        std::size_t removed = 0;
        std::size_t of_the_copy = 0;
        for (const auto& entry : before) {
            if (entry.second.empty() || survivors.count(entry.second) != 0)
                continue;
            removed++;
            if (entry.second.compare(0, 8, "copy of ") == 0)
                of_the_copy++;
        }
        ASSERT_TRUE(of_the_copy == 0 || of_the_copy == removed)
            << "run " << run << ": files of both trees removed\n"
            << ran.out;
        const std::size_t said = named_by(ran.out, "removed: ").size();
        if (said != removed) {
            runs_said_not_done++;
            said_not_done += said - removed;
        }
    }
    std::printf("runs %d, runs naming as removed what stayed %zu, names %zu\n", runs,
                runs_said_not_done, said_not_done);
    spawn({"/bin/rm", "-rf", users + "/" + user}, "root");
}

// The same names in code page 932, where fullwidth digits are characters
// of the code page: the look-alike folder is a folder of its own, pruned
// once under its own name (its bytes in Shift JIS), beside its twin; a
// fullwidth-digit name is still no archive; a folder whose name Shift JIS
// lacks (Hangul) is passed over.
using WinePruneIn932 = WithLocales<WinePrune>;

TEST_F(WinePruneIn932, ALookAlikeFolderIsAFolderOfItsOwnPrunedOnce)
{
    CodePageLocale in_932(locale_folder->path, "ja_JP.UTF-8");
    const std::string fullwidth_1007 = "\xef\xbc\x91\xef\xbc\x90\xef\xbc\x90\xef\xbc\x97";
    const std::string shift_jis_1007 = "\x82\x50\x82\x4f\x82\x4f\x82\x56";
    std::vector<std::string> files = {"1007/user_20240101_0000.mdb", "1007/user_20230101_0000.mdb",
                                      // "user_２０２６0101_0000.mdb"
                                      "1007/user_\xef\xbc\x92\xef\xbc\x90\xef\xbc\x92\xef\xbc\x96"
                                      "0101_0000.mdb",
                                      fullwidth_1007 + "/user_20240101_0000.mdb",
                                      fullwidth_1007 + "/user_20230101_0000.mdb",
                                      // "가1", which Shift JIS lacks
                                      "\xea\xb0\x80"
                                      "1/user_20240101_0000.mdb",
                                      "\xea\xb0\x80"
                                      "1/user_20230101_0000.mdb"};
    // 85 of "가", as long a name as Linux holds: its marks would not fit
    // the line's piece.
    std::string longest;
    for (int i = 0; i < 85; i++)
        longest += "\xea\xb0\x80";
    files.push_back(longest + "/user_20240101_0000.mdb");
    files.push_back(longest + "/user_20230101_0000.mdb");
    const std::string home = plant("prune932", files);
    const Tree before = snapshot_tree(home);
    Outcome listed = prune_as("prune932", prune_tool, {"--keep", "1", "--dry-run"});
    EXPECT_EQ(listed.status, 0) << listed.out;
    EXPECT_EQ(named_by(listed.out, "would remove: "),
              (std::set<std::string>{"1007/user_20230101_0000.mdb",
                                     shift_jis_1007 + "/user_20230101_0000.mdb"}))
        << listed.out;
    EXPECT_EQ(lines_led_by(listed.out, "would remove: "), 2u) << listed.out;
    // Each character Shift JIS lacks shown as its escape, never as "?"; as
    // many whole ones as fit the line's piece, then "...".
    const std::string no_ansi_form = " (its name has no exact form in the ANSI code page";
    EXPECT_NE(listed.out.find("folder passed over: \\uac001" + no_ansi_form), std::string::npos)
        << listed.out;
    std::string longest_shown;
    while (longest_shown.size() + 6 + 3 + 1 <= 400)
        longest_shown += "\\uac00";
    EXPECT_NE(listed.out.find("folder passed over: " + longest_shown + "..." + no_ansi_form),
              std::string::npos)
        << listed.out;
    EXPECT_NE(listed.out.find("would remove 2 of 4 archives"), std::string::npos) << listed.out;
    EXPECT_EQ(snapshot_tree(home), before);
    Outcome ran = prune_as("prune932", prune_tool, {"--keep", "1"});
    EXPECT_EQ(ran.status, 0) << ran.out;
    Tree expected = before;
    for (const std::string& gone :
         {std::string("1007/user_20230101_0000.mdb"), fullwidth_1007 + "/user_20230101_0000.mdb"})
        EXPECT_EQ(expected.erase("Application Data/Orvel/Tessaquorin/" + gone), 1u) << gone;
    EXPECT_EQ(snapshot_tree(home), expected);
    spawn({"/bin/rm", "-rf", home}, "root");
}

TEST_F(WinePrune, UsageErrorsRemoveNothing)
{
    const std::string home =
        plant("pruneusage", {"1002/user_20240101_0000.mdb", "1002/user_20240102_0000.mdb"});
    const Tree before = snapshot_tree(home);
    const std::vector<std::vector<std::string>> refused = {
        {}, {"--keep", "0"}, {"--keep", "10000"}, {"--keep", "x"}, {"--max-age", "3"}, {"/keep"}};
    for (const std::vector<std::string>& arguments : refused) {
        for (const std::string& program : {prune_tool, windowless_prune_tool}) {
            Outcome run = prune_as("pruneusage", program, arguments);
            EXPECT_EQ(run.status, 3) << program;
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err.empty(), program == windowless_prune_tool) << run.err;
        }
    }
    EXPECT_EQ(snapshot_tree(home), before);
    Outcome version = prune_as("pruneusage", prune_tool, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("archive-user-db-prune ") + ARCHIVE_VERSION + "\r\n");
    Outcome quiet = prune_as("pruneusage", windowless_prune_tool, {"--help"});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.out + quiet.err, "");
}

using WinePruneInUtf8 = WithLocales<WinePrune>;

// In code page 65001 a character of a name may take three bytes: the
// longest name the host's file system holds, 85 such characters (255
// bytes), and every line naming it is written whole, the prune's and the
// check's, with the statuses of what they met, never 4.
TEST_F(WinePruneInUtf8, EveryLineHoldsTheLongestNames)
{
    CodePageLocale in_utf8(locale_folder->path, "hi_IN.UTF-8");
    std::string longest;
    for (int at = 0; at < 85; at++)
        longest += "\xe0\xa4\x95"; // U+0915
    const std::string dotted = longest.substr(0, 84 * 3) + ".";
    const std::string home =
        plant("pruneutf8", {longest + "/user_20240101_0000.mdb", dotted + "/user_20240101_0000.mdb",
                            "user_20240101_0000.mdb", "user_20240102_0000.mdb"});
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--keep", "1", "--dry-run"}, {"--keep", "1"}}) {
        SCOPED_TRACE(arguments.size());
        Outcome run = prune_as("pruneutf8", prune_tool, arguments);
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(named_by(run.out, arguments.size() == 3 ? "would remove: " : "removed: "),
                  std::set<std::string>{"user_20240101_0000.mdb"})
            << run.out;
        for (const std::string& line :
             {"folder passed over: " + longest +
                  " (its archives' paths would be longer than 127 bytes)\r\n",
              "folder passed over: " + dotted +
                  " (Windows reads this name as another name or path)\r\n"})
            EXPECT_NE(run.out.find(line), std::string::npos) << line << run.out;
    }
    // The check stops at the name that sorts last, too long to address, and
    // shows its first whole characters within 127 bytes.
    Outcome checked = run_check_under_wine({}, "pruneutf8");
    EXPECT_EQ(checked.status, 2) << checked.out << checked.err;
    EXPECT_EQ(checked.err, "");
    EXPECT_NE(checked.out.find("data subfolder: " + longest.substr(0, 42 * 3) +
                               "... (sorts last; its name is longer than 127 bytes)\r\n"),
              std::string::npos)
        << checked.out;
    spawn({"/bin/rm", "-rf", home}, "root");
}

// Two prunes of the same user started together, as a Run value and a logon
// task start them: the second waits for the first's turn, then finds
// nothing left to go. Both end with status 0, each archive beyond the five
// newest removed by one of them, and no line says a failure; without the
// turn, both ended with status 5 and about 147 lines "not removed: ...
// (error 32)" each.
TEST_F(WinePrune, TwoPrunesAtOnceBothEndWithStatusZero)
{
    std::vector<std::string> files;
    for (int day = 0; day < 300; day++) {
        char name[64];
        std::snprintf(name, sizeof name, "1002/user_2023%02d%02d_0000.mdb", 1 + day / 28,
                      1 + day % 28);
        files.push_back(name);
    }
    for (int round = 0; round < 5; round++) {
        SCOPED_TRACE(round);
        const std::string home = plant("prunetwice", files);
        setenv("USER", "prunetwice", 1);
        const std::vector<std::string> command = {wine, prune_tool, "--keep", "5", "--english"};
        Outcome runs[2];
        std::thread second([&]() { runs[1] = spawn_command(command); });
        runs[0] = spawn_command(command);
        second.join();
        std::size_t removed = 0;
        for (Outcome& run : runs) {
            if (was_not_started(run))
                run =
                    run_started_under_wine({prune_tool, "--keep", "5", "--english"}, "prunetwice");
            EXPECT_EQ(run.status, 0) << run.out << run.err;
            EXPECT_EQ(run.out.find("not removed"), std::string::npos) << run.out;
            removed += named_by(run.out, "removed: ").size();
        }
        EXPECT_EQ(removed, 295u);
        for (std::size_t at = 0; at < files.size(); at++)
            EXPECT_EQ(exists(home + product + "/" + files[at]), at >= 295) << files[at];
        spawn({"/bin/rm", "-rf", home}, "root");
    }
}

// A prune that ends holding its turn (killed, say) leaves the mutex
// abandoned: the prune waiting on it takes it as its own and runs, status
// 0, rather than stopping as if the turn could not be had.
TEST_F(WinePrune, ATurnAbandonedIsTakenByThePruneWaiting)
{
    const std::string home =
        plant("pruneabandon", {"1002/user_20240101_0000.mdb", "1002/user_20240102_0000.mdb"});
    const std::string marker = home + "/held";
    Outcome holder;
    std::thread holding([&]() {
        holder = run_under_wine({helpers + "/hold_mutex.exe",
                                 "Local\\archive-user-db-prune pruneabandon",
                                 z_drive_path_of(marker), "1500"},
                                "pruneabandon");
    });
    if (!waited_for([&] { return exists(marker); })) {
        holding.join();
        FAIL() << "the turn was not taken: " << holder.status << " " << holder.err;
    }
    Outcome run = prune_as("pruneabandon", prune_tool, {"--keep", "1"});
    holding.join();
    EXPECT_EQ(holder.status, 0) << holder.err;
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(named_by(run.out, "removed: "), std::set<std::string>{"1002/user_20240101_0000.mdb"})
        << run.out;
    spawn({"/bin/rm", "-rf", home}, "root");
}

// Days from the last change of the zone's offset (daylight saving time
// beginning or ending) to `now`, by the C library's rules for TZ; 0 for a
// zone without one in the last 400 days.
int days_since_last_change(std::time_t now)
{
    struct tm then;
    localtime_r(&now, &then);
    const long offset = then.tm_gmtoff;
    for (int days = 1; days <= 400; days++) {
        const std::time_t at = now - static_cast<std::time_t>(days) * 24 * 60 * 60;
        localtime_r(&at, &then);
        if (then.tm_gmtoff != offset)
            return days;
    }
    return 0;
}

// --max-age counts the time that passed, on Windows' own zone rules: TZ
// sets Wine's zone. With the real clock, DAYS reach just past the zone's
// last change, whichever way it went (on 2027-01-03, Sydney's spring change
// and Berlin's and New York's autumn ones): archives made 59, 30 and 1
// minutes short of DAYS x 24 hours stay, 1 and 30 minutes beyond go, the
// newest stays. And --max-age 100 in Sydney as such, which crosses its
// change forward from October to early January.
TEST_F(WinePrune, TheAgeRuleCountsTheTimeThatPassedInEachZone)
{
    struct ZoneCase {
        const char* zone;
        int days;             // 0: just past the last change
        std::time_t reach_to; // else, when not 0: DAYS reach back to this moment
    };
    // Moscow has kept +3 since 2014-10-26 and +4 all year before: DAYS
    // reach back to December 2014, when the year's first offset was not
    // the one its clock showed. New York's rules of 2006 (summer time from
    // the first Sunday of April to the last of October) are not today's:
    // read by today's, 2006-03-20 and 2006-10-31 were an hour older than
    // they were.
    const std::time_t moscow_december_2014 = 1418300000; // 2014-12-11 12:13 UTC
    const ZoneCase cases[] = {{"Australia/Sydney", 0, 0},
                              {"Australia/Sydney", 100, 0},
                              {"Europe/Berlin", 0, 0},
                              {"America/New_York", 0, 0},
                              {"UTC", 0, 0},
                              {"Europe/Moscow", 0, moscow_december_2014},
                              {"America/New_York", 0, 1162314000},
                              {"America/New_York", 0, 1142874000}};
    const int minutes_beyond[] = {-59, -30, -1, 1, 30};
    const char* const was_zone = std::getenv("TZ");
    const std::string saved = was_zone != nullptr ? was_zone : "";
    for (const ZoneCase& c : cases) {
        const char* zone = c.zone;
        SCOPED_TRACE(zone);
        setenv("TZ", zone, 1);
        tzset();
        const std::time_t now = std::time(nullptr);
        const int changed = days_since_last_change(now);
        const int days = c.reach_to != 0 ? static_cast<int>((now - c.reach_to) / (24 * 60 * 60))
                         : c.days != 0   ? c.days
                         : changed == 0  ? 30
                                         : changed + 2;
        std::vector<std::string> files = {"1002/user_" + archive_stamp_of(now - 24 * 60 * 60) +
                                          ".mdb"};
        std::set<std::string> removed;
        for (int beyond : minutes_beyond) {
            const std::time_t made = now - (static_cast<std::time_t>(days) * 24 * 60 + beyond) * 60;
            files.push_back("1002/user_" + archive_stamp_of(made) + ".mdb");
            if (beyond > 0)
                removed.insert(files.back());
        }
        const std::string home = plant("prunezone", files);
        Outcome run =
            prune_as("prunezone", prune_tool, {"--keep", "100", "--max-age", std::to_string(days)});
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_EQ(named_by(run.out, "removed: "), removed) << days << " days\n" << run.out;
        spawn({"/bin/rm", "-rf", home}, "root");
    }
    if (was_zone != nullptr)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

// Under code page 1252 Wine's ANSI command line is a best-fit conversion of
// the wide one: "３" and "₃" read as "3", "－－ｋｅｅｐ" as "--keep". The
// programs read the wide one, and refuse them, naming each character by its
// escape; the check's arguments alike.
TEST_F(WinePrune, LookAlikeArgumentsAreRefusedAsTheyAreGiven)
{
    const std::string home =
        plant("prunelookalike", {"1002/user_20240101_0000.mdb", "1002/user_20240102_0000.mdb",
                                 "1002/user_20240103_0000.mdb", "1002/user_20240104_0000.mdb"});
    const Tree before = snapshot_tree(home);
    struct Refused {
        std::vector<std::string> arguments;
        std::string why;
    };
    const std::string keep_range = "--keep takes a whole number from 1 to 9999";
    const Refused refused[] = {
        {{"--keep", "\xef\xbc\x93"}, keep_range + ", not \"\\uff13\""},
        {{"--keep", "\xe2\x82\x83"}, keep_range + ", not \"\\u2083\""},
        {{"\xef\xbc\x8d\xef\xbc\x8d\xef\xbd\x8b\xef\xbd\x85\xef\xbd\x85\xef\xbd\x90", "1"},
         "unknown argument: \"\\uff0d\\uff0d\\uff4b\\uff45\\uff45\\uff50\""},
        {{"--keep", "1", "--max-age", "\xef\xbc\x93\xef\xbc\x90"},
         "--max-age takes a whole number from 1 to 36500, not \"\\uff13\\uff10\""},
        {{"--keep", "0"}, keep_range + ", not \"0\""},
    };
    const std::string usage = "usage: archive-user-db-prune --keep N [--max-age DAYS] [--dry-run] "
                              "[--json] [--english] | --help | --version\r\n";
    for (const Refused& c : refused) {
        SCOPED_TRACE(c.arguments[1]);
        Outcome run = prune_as("prunelookalike", prune_tool, c.arguments);
        EXPECT_EQ(run.status, 3);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "archive-user-db-prune: " + c.why + "\r\n" + usage);
        Outcome quiet = prune_as("prunelookalike", windowless_prune_tool, c.arguments);
        EXPECT_EQ(quiet.status, 3);
        EXPECT_EQ(quiet.out + quiet.err, "");
    }
    EXPECT_EQ(snapshot_tree(home), before);
    Outcome checked = run_check_under_wine({"--\xef\xbd\x8aSON"}, "prunelookalike");
    EXPECT_EQ(checked.status, 3);
    EXPECT_EQ(checked.err.substr(0, checked.err.find('\r')),
              "archive-user-db-check: unknown argument: \"--\\uff4aSON\"");
    // What is ASCII is taken as before.
    Outcome ran = prune_as("prunelookalike", prune_tool, {"--keep", "3", "--english"});
    EXPECT_EQ(ran.status, 0) << ran.out << ran.err;
    EXPECT_EQ(named_by(ran.out, "removed: "), std::set<std::string>{"1002/user_20240101_0000.mdb"});
    spawn({"/bin/rm", "-rf", home}, "root");
}

// The zip's deployment of the prune: the Run key, which wineboot runs as
// Windows does at logon, and the logon task, which Wine's schtasks takes.
class WinePruneDeployment : public WinePrune {
  protected:
    void SetUp() override
    {
        WinePrune::SetUp();
        installed = wine_prefix->drive_c + "/Program Files/archive-user-db";
        make_folders(installed);
        write_file(installed + "/archive-user-db-prunew.exe", read_file(windowless_prune_tool));
    }

    void TearDown() override { spawn({"/bin/rm", "-rf", installed}, "root"); }

    std::string installed;
};

TEST_F(WinePruneDeployment, TheRunKeyKeepsTheNewestThirtyAtLogonAndIsRemovedAgain)
{
    std::vector<std::string> files = {"1002/user.mdb"};
    for (int day = 1; day <= 28; day++)
        files.push_back("1002/user_202401" + std::string(day < 10 ? "0" : "") +
                        std::to_string(day) + "_0000.mdb");
    for (const char* newest : {"1002/user_20240201_0000.mdb", "1002/user_20240202_0000.mdb",
                               "1002/user_20240203_0000.mdb", "1002/user_20240204_0000.mdb",
                               "1002/user_20240205_0000.mdb"})
        files.push_back(newest);
    const std::string home = plant("prunelogon", files);
    const std::string folder = home + product + "/1002/";
    Outcome imported = run_under_wine(
        {"reg", "import", z_drive_path_of(deploy + "/install-prune-run-key.reg")}, "root");
    ASSERT_EQ(imported.status, 0) << imported.err;

    restart_wine_server();
    Outcome boot = run_under_wine({"wineboot"}, "prunelogon");
    EXPECT_EQ(boot.status, 0) << boot.err;
    // The three oldest of 33 go; wineboot starts the entry and does not wait.
    waited_for([&] { return !exists(folder + "user_20240103_0000.mdb"); });
    for (const char* gone :
         {"user_20240101_0000.mdb", "user_20240102_0000.mdb", "user_20240103_0000.mdb"})
        EXPECT_FALSE(exists(folder + gone)) << gone;
    for (const std::string& file : files) {
        const bool gone =
            file.find("user_2024010") != std::string::npos && file <= "1002/user_20240103_0000.mdb";
        if (!gone) {
            EXPECT_EQ(read_file(home + product + "/" + file), file) << file;
        }
    }

    Outcome removed = run_under_wine(
        {"reg", "import", z_drive_path_of(deploy + "/remove-prune-run-key.reg")}, "root");
    EXPECT_EQ(removed.status, 0) << removed.err;
    Outcome query = run_under_wine(
        {"reg", "query", "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Run"}, "root");
    EXPECT_EQ(query.out.find("archive-user-db-prune"), std::string::npos) << query.out;
    spawn({"/bin/rm", "-rf", home}, "root");
}

TEST_F(WinePruneDeployment, TheLogonTaskRegistersAndIsRemovedAgain)
{
    const std::string task =
        wine_prefix->drive_c + "/windows/system32/tasks/archive-user-db/Prune at logon";
    ASSERT_TRUE(start_task_scheduler());
    Outcome registered =
        run_under_wine({"cmd", "/c", z_drive_path_of(deploy + "/install-prune-task.cmd")}, "root");
    ASSERT_EQ(registered.status, 0) << registered.out << registered.err;
    EXPECT_TRUE(exists(task));
    // Wine's scheduler drops the command; it is read from the definition.
    const std::string text = task_definition_text("archive-user-db-prune-task.xml");
    for (const char* expected :
         {"<Command>\"%ProgramFiles%\\archive-user-db\\archive-user-db-prunew.exe\"</Command>",
          "<Arguments>--keep 30</Arguments>", "<LogonType>InteractiveToken</LogonType>",
          "<RunLevel>LeastPrivilege</RunLevel>"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    Outcome removed =
        run_under_wine({"cmd", "/c", z_drive_path_of(deploy + "/remove-prune-task.cmd")}, "root");
    EXPECT_EQ(removed.status, 0) << removed.out << removed.err;
    EXPECT_FALSE(exists(task));
}

} // namespace
