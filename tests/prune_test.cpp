// The prune program over a temporary profile, in the test's own process, with
// the tests' identity and clock (7 March 2024, 09:05) and real file
// operations: what goes, what stays, and that nothing else is touched.
#include <dirent.h>
#include <fcntl.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "check_capture.h"
#include "fake_identity.h"
#include "archive/run_archive.h"
#include "archive/windows_names.h"
#include "common/front_end.h"
#include "json_report.h"
#include "spawn.h"
#include "common/archive_name.h"
#include "common/outcome_table.h"
#include "prune/held_folder.h"
#include "prune/one_prune_at_a_time.h"
#include "prune/prune_report.h"
#include "prune/prune_report.h"
#include "prune/retention_rule.h"
#include "prune/run_prune.h"
#include "platform/posix/file_handles.h"
#include "prune_lines.h"
#include "temp_folder.h"
#include "translated_lines.h"

// A listing that fails part way: getdents64(2) of one folder fails with EIO
// after a number of entries, from one of its openings on; or one that ends
// with another process's change (ChangeAtListingEnd below). Interposed over
// the C library's wrapper, which the stand-in's listing calls, for this test
// program only.
namespace {
struct ListingFault {
    std::string folder; // host path; empty: no fault
    int from_opening;   // 1: every listing of it; 2: the second and later
    int after_entries;
    int openings;
    int failing; // the descriptor of the listing to fail, or -1
    int delivered;
};
ListingFault listing_fault = {"", 0, 0, 0, -1, 0};

// Another process's change made once, as the first listing of one folder
// reaches its end: after the listing has said what the folder holds, before
// anything in it is opened.
struct ChangeAtListingEnd {
    std::string folder; // host path; empty: no change
    std::function<void()> change;
};
ChangeAtListingEnd change_at_listing_end;

std::string path_of(int descriptor)
{
    char link[64];
    char target[PATH_MAX];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", descriptor);
    ssize_t length = readlink(link, target, sizeof target - 1);
    return std::string(target, length < 0 ? 0 : static_cast<std::size_t>(length));
}
} // namespace

extern "C" ssize_t getdents64(int descriptor, void* records, size_t room) noexcept
{
    static auto real =
        reinterpret_cast<ssize_t (*)(int, void*, size_t)>(dlsym(RTLD_NEXT, "getdents64"));
    ListingFault& fault = listing_fault;
    // A folder just opened reads from offset 0: a new listing.
    if (!fault.folder.empty() && lseek(descriptor, 0, SEEK_CUR) == 0) {
        if (descriptor == fault.failing)
            fault.failing = -1;
        if (path_of(descriptor) == fault.folder && ++fault.openings >= fault.from_opening) {
            fault.failing = descriptor;
            fault.delivered = 0;
        }
    }
    if (descriptor != fault.failing) {
        const ssize_t got = real(descriptor, records, room);
        ChangeAtListingEnd& end = change_at_listing_end;
        if (got == 0 && !end.folder.empty() && path_of(descriptor) == end.folder) {
            end.folder.clear();
            end.change();
        }
        return got;
    }
    if (fault.delivered >= fault.after_entries) {
        errno = EIO;
        return -1;
    }
    // Deliver no more records than the fault allows; the next read fails.
    const ssize_t got = real(descriptor, records, room);
    ssize_t kept = 0;
    while (kept < got && fault.delivered < fault.after_entries) {
        kept +=
            reinterpret_cast<const struct dirent64*>(static_cast<char*>(records) + kept)->d_reclen;
        fault.delivered++;
    }
    return got <= 0 ? got : kept;
}

namespace {

const std::string product = "alice/Application Data/Orvel/Tessaquorin";

int console_prune(int argc, const char* const* argv)
{
    return run_prune(argc, argv, prune_console);
}

int windowless_prune(int argc, const char* const* argv)
{
    return run_prune(argc, argv, prune_windowless);
}

bool ends_with(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A FIFO, or a socket bound and left, at `path`: bound at a short path and
// moved, as a socket's path has room for 107 bytes.
void plant_special_file(const std::string& path, bool fifo)
{
    make_folders(path.substr(0, path.rfind('/')));
    if (fifo) {
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
        return;
    }
    TempFolder near;
    const std::string bound = near.path + "/s";
    const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listening, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    ASSERT_LT(bound.size(), sizeof address.sun_path) << bound;
    std::memcpy(address.sun_path, bound.c_str(), bound.size() + 1);
    EXPECT_EQ(bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    close(listening);
    EXPECT_EQ(rename(bound.c_str(), path.c_str()), 0) << path;
}

// Below the product folder: "a/b" a file holding its own path, "a/" a
// folder, "a -> t" a symbolic link, "a => t" a second name of the file t
// (below the product folder too), "!a" a read-only file, "a (fifo)" a FIFO
// and "a (socket)" a socket.
void plant_layout(const std::string& root, const std::vector<std::string>& entries)
{
    make_folders(root);
    for (const std::string& entry : entries) {
        std::size_t arrow = entry.find(" -> ");
        const std::size_t same = entry.find(" => ");
        if (same != std::string::npos) {
            const std::string name = root + entry.substr(0, same);
            make_folders(name.substr(0, name.rfind('/')));
            ASSERT_EQ(link((root + entry.substr(same + 4)).c_str(), name.c_str()), 0) << entry;
        } else if (ends_with(entry, " (fifo)") || ends_with(entry, " (socket)")) {
            plant_special_file(root + entry.substr(0, entry.rfind(" (")),
                               ends_with(entry, " (fifo)"));
        } else if (arrow != std::string::npos) {
            ASSERT_EQ(
                symlink(entry.substr(arrow + 4).c_str(), (root + entry.substr(0, arrow)).c_str()),
                0);
        } else if (entry.back() == '/') {
            make_folders(root + entry);
        } else if (entry[0] == '!') {
            plant_file(root + entry.substr(1), entry);
            ASSERT_EQ(chmod((root + entry.substr(1)).c_str(), 0444), 0);
        } else {
            plant_file(root + entry, entry);
        }
    }
}

Tree without(Tree tree, const std::string& prefix, const std::set<std::string>& removed)
{
    for (const std::string& path : removed)
        EXPECT_EQ(tree.erase(prefix + path), 1u) << path;
    return tree;
}

struct PruneCase {
    const char* what;
    std::vector<std::string> entries;
    std::vector<const char*> arguments;
    std::set<std::string> removed; // exactly these go, below the product folder
    std::set<std::string> failed;  // said as not removed
    int status;
};

// Each case three times over the same layout: a dry run that changes
// nothing, then a real run that removes exactly what the dry run listed;
// and the windowless program over a fresh copy, silent, with the same
// status and the same tree afterwards. The JSON reports, of a dry run and
// of a real one over another fresh copy, say what the lines say.
void expect_case(const PruneCase& c)
{
    JsonReports reports;
    SCOPED_TRACE(c.what);
    TempFolder temp;
    reset_fake_identity(temp.path);
    const std::string root = temp.path + "/" + product + "/";
    plant_layout(root, c.entries);
    const Tree before = snapshot_tree(temp.path);

    std::vector<const char*> dry = c.arguments;
    dry.push_back("--dry-run");
    Outcome listed = run_entry_captured(console_prune, "archive-user-db-prune", dry);
    EXPECT_EQ(listed.status, c.status) << listed.out << listed.err;
    EXPECT_EQ(snapshot_tree(temp.path), before);
    EXPECT_EQ(named_by(listed.out, "would remove: "), c.removed) << listed.out;
    // The same dry run in every other language: the same answer in its
    // words, line for line; and with --english, the English lines.
    for (const CarriedLanguage& carried : carried_languages) {
        if (carried.language == carried_languages[0].language)
            continue;
        SCOPED_TRACE(carried.locale);
        setenv("LC_ALL", carried.locale, 1);
        const Outcome translated = run_entry_captured(console_prune, "archive-user-db-prune", dry);
        std::vector<const char*> in_english = dry;
        in_english.insert(in_english.begin(), "--english");
        const Outcome forced =
            run_entry_captured(console_prune, "archive-user-db-prune", in_english);
        setenv("LC_ALL", "C.UTF-8", 1);
        EXPECT_EQ(translated.status, listed.status);
        EXPECT_EQ(untranslated_lines(listed.out, translated.out), "") << translated.out;
        EXPECT_EQ(forced.out, listed.out);
        EXPECT_EQ(snapshot_tree(temp.path), before);
    }
    dry.push_back("--json");
    add_json_case(reports, std::string(c.what) + ", dry", json_of_prune, listed,
                  run_entry_captured(console_prune, "archive-user-db-prune", dry));
    EXPECT_EQ(snapshot_tree(temp.path), before);

    Outcome real = run_entry_captured(console_prune, "archive-user-db-prune", c.arguments);
    EXPECT_EQ(real.status, c.status) << real.out << real.err;
    EXPECT_EQ(named_by(real.out, "removed: "), c.removed) << real.out;
    // What the dry run counted, the real one did: archives, bytes, failures.
    EXPECT_EQ(totals_of(listed.out), totals_of(real.out)) << listed.out << real.out;
    EXPECT_EQ(named_by(real.out, "not removed: "), c.failed) << real.out;
    EXPECT_EQ(named_by(listed.out, "not removed: "), c.failed) << listed.out;
    const Tree after = snapshot_tree(temp.path);
    EXPECT_EQ(after, without(before, product + "/", c.removed));

    TempFolder twin;
    reset_fake_identity(twin.path);
    plant_layout(twin.path + "/" + product + "/", c.entries);
    Outcome quiet = run_entry_captured(windowless_prune, "archive-user-db-prunew", c.arguments);
    EXPECT_EQ(quiet.status, c.status);
    EXPECT_EQ(quiet.out + quiet.err, "");
    EXPECT_EQ(snapshot_tree(twin.path), after);

    TempFolder json_twin;
    reset_fake_identity(json_twin.path);
    plant_layout(json_twin.path + "/" + product + "/", c.entries);
    std::vector<const char*> json = c.arguments;
    json.push_back("--json");
    add_json_case(reports, c.what, json_of_prune, real,
                  run_entry_captured(console_prune, "archive-user-db-prune", json));
    EXPECT_EQ(snapshot_tree(json_twin.path), after);
    EXPECT_EQ(judge_json_cases(reports, "utf-8"), "");
}

std::vector<std::string> archives_in(const std::string& folder,
                                     const std::vector<std::string>& stamps)
{
    std::vector<std::string> names;
    for (const std::string& stamp : stamps)
        names.push_back(folder + "user_" + stamp + ".mdb");
    return names;
}

std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const std::vector<std::string>& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(Prune, KeepsTheNewestOfEachFolderAndRemovesNothingElse)
{
    const std::vector<std::string> survivors = {
        "1002/user.mdb",
        "1002/USER_20200101_0000.MDB",
        "1002/user_20201301_0000.mdb",
        "1002/user_20200230_0905.mdb",
        "1002/user_20200101_2460.mdb",
        "1002/user_20200101_0000.mdb.bak",
        "1002/user_20200101_0000.mdb/",
        "1002/user_20200101_0001.mdb/user_20190101_0000.mdb",
        "1002/user_20200101_0002.mdb -> ../target.mdb",
        "target.mdb",
        "1002/deeper/user_20190101_0000.mdb",
        "1002/deeper/user_20190101_0001.mdb",
        ".hidden/user_20190101_0000.mdb",
        ".hidden/user_20190101_0001.mdb",
        "1003./user_20190101_0000.mdb",
        "1003./user_20190101_0001.mdb",
        "../outside/user_20190101_0000.mdb",
        "../outside/user_20190101_0001.mdb",
        "9999 -> ../outside",
        "a\nremoved: user_20190101_0000.mdb in folder 1001 (1 bytes)/user_20190101_0000.mdb",
        "a\nremoved: user_20190101_0000.mdb in folder 1001 (1 bytes)/user_20190101_0001.mdb",
    };
    const PruneCase cases[] = {
        {"the N newest of each folder, the product folder's own among them",
         joined({archives_in("1001/", {"20240101_0000", "20240102_0000", "20231231_2359",
                                       "20240103_0000", "20240101_0001"}),
                 archives_in("1002/", {"20240201_0000", "20240202_0000"}),
                 archives_in("", {"20230101_0000", "20220101_0000", "20240101_0000"}),
                 {"1001/user.mdb", "1002/user.mdb", "user.mdb"}}),
         {"--keep", "2"},
         {"1001/user_20231231_2359.mdb", "1001/user_20240101_0000.mdb",
          "1001/user_20240101_0001.mdb", "user_20220101_0000.mdb"},
         {},
         0},
        {"--max-age: older than 30 days goes, the newest stays whatever its age; a stamp later "
         "than now is never the newest",
         joined({archives_in("1001/",
                             {"20240301_0000", "20240206_0905", "20240206_0904", "20230101_0000"}),
                 archives_in("1002/", {"20200101_0000", "20210101_0000"}),
                 archives_in("1003/", {"20250101_0000", "20200101_0000", "20190101_0000"})}),
         {"--max-age", "30", "--keep", "10"},
         {"1001/user_20240206_0904.mdb", "1001/user_20230101_0000.mdb",
          "1002/user_20200101_0000.mdb", "1003/user_20190101_0000.mdb"},
         {},
         0},
        {"names that only look like archives, a folder and a link named like one, folders "
         "passed over, nothing deeper",
         joined({archives_in("1002/", {"20240301_0000", "20240101_0000"}), survivors}),
         {"--keep", "1"},
         {"1002/user_20240101_0000.mdb"},
         {},
         0},
        {"a link named like a newer archive is no archive: it takes none of the N places",
         {"1002/user_20240101_0000.mdb", "1002/user_20230101_0000.mdb", "target.mdb",
          "1002/user_20250101_0000.mdb -> ../target.mdb", "1002/user_20260101_0000.mdb -> nowhere"},
         {"--keep", "1"},
         {"1002/user_20230101_0000.mdb"},
         {},
         0},
        {"a link whose target no entry can be (a name longer than a file name may be) is "
         "listed as a link to no folder, and stops no listing",
         {"1002/user_20240101_0000.mdb", "1002/user_20230101_0000.mdb",
          "stray -> " + std::string(300, 'a'),
          "1002/user_20250101_0000.mdb -> " + std::string(300, 'a')},
         {"--keep", "1"},
         {"1002/user_20230101_0000.mdb"},
         {},
         0},
        {"nor is it the newest that stays whatever its age",
         {"1002/user_20200101_0000.mdb", "1002/user_20190101_0000.mdb", "target.mdb",
          "1002/user_20250101_0000.mdb -> ../target.mdb"},
         {"--keep", "10", "--max-age", "30"},
         {"1002/user_20190101_0000.mdb"},
         {},
         0},
        {"a FIFO and a socket named like newer archives are no archives: they take none of the "
         "N places, and one named like an older archive is never removed",
         {"1002/user_20240101_0000.mdb", "1002/user_20230101_0000.mdb",
          "1002/user_20240301_0000.mdb (fifo)", "1002/user_20240302_0000.mdb (socket)",
          "1002/user_20200101_0000.mdb (fifo)"},
         {"--keep", "1"},
         {"1002/user_20230101_0000.mdb"},
         {},
         0},
        {"an archive stamped later than now takes none of the N places and never goes",
         {"1002/user_20991231_2359.mdb", "1002/user_20240307_0905.mdb",
          "1002/user_20240101_0000.mdb", "user_20250101_0000.mdb", "user_20240101_0000.mdb"},
         {"--keep", "1"},
         {"1002/user_20240101_0000.mdb"},
         {},
         0},
        {"under --max-age too: two stamps later than now stay, and neither is the newest that "
         "stays whatever its age",
         {"1002/user_20991231_2359.mdb", "1002/user_20980101_0000.mdb",
          "1002/user_20240101_0000.mdb", "1002/user_20230101_0000.mdb"},
         {"--keep", "10", "--max-age", "30"},
         {"1002/user_20230101_0000.mdb"},
         {},
         0},
        {"a read-only archive is said, the others go",
         {"1002/user_20240103_0000.mdb", "1002/user_20240102_0000.mdb",
          "!1002/user_20240101_0000.mdb", "1002/user_20231201_0000.mdb"},
         {"--keep", "1"},
         {"1002/user_20240102_0000.mdb", "1002/user_20231201_0000.mdb"},
         {"1002/user_20240101_0000.mdb"},
         5},
        // The JSON names each of the folder's characters, and the byte that
        // is no UTF-8 as \udcff.
        {"a folder named with UTF-8 characters, DEL and a byte that is no UTF-8",
         archives_in("caf\xc3\xa9\x7f\xff/", {"20240101_0000", "20240102_0000"}),
         {"--keep", "1"},
         {"caf\xc3\xa9\x7f\xff/user_20240101_0000.mdb"},
         {},
         0},
        {"nothing to go: status 0",
         archives_in("1002/", {"20240101_0000", "20240102_0000"}),
         {"--keep", "9999", "--max-age", "36500"},
         {},
         {},
         0},
    };
    for (const PruneCase& c : cases)
        expect_case(c);
}

TEST(Prune, SaysWhatItPassesOverOneLineEach)
{
    TempFolder temp;
    reset_fake_identity(temp.path);
    const std::string root = temp.path + "/" + product + "/";
    // Device names, opened relative to the product folder, would open as
    // the folders they are: each holds two archives, of which none goes.
    const char* const devices[] = {"NUL",     "Aux",      "con.dat", "COM1",
                                   "lpt\xb9", "nul .txt", "CONIN$"};
    std::vector<std::string> entries = {
        "../outside/user_20190101_0000.mdb",
        "9999 -> ../outside",
        "1003./",
        "a\nb/",
        "1002/user_20240101_0000.mdb",
        "1002/user_20230101_0000.mdb -> ../../outside/user_20190101_0000.mdb"};
    for (const char* device : devices) {
        entries.push_back(std::string(device) + "/user_20240101_0000.mdb");
        entries.push_back(std::string(device) + "/user_20230101_0000.mdb");
    }
    plant_layout(root, entries);
    Outcome run = run_entry_captured(console_prune, "archive-user-db-prune", {"--keep", "1"});
    EXPECT_EQ(run.status, 0);
    std::vector<std::string> expected = {
        "folder passed over: 9999 (a link or other reparse point, which may lead anywhere)\n",
        "folder passed over: 1003. (Windows reads this name as another name or path)\n",
        "folder passed over: a\\x0ab (Windows reads this name as another name or path)\n",
        // The link named like an archive is listed as a reparse point, as
        // Windows lists one: no archive, and not counted.
        "removed 0 of 1 archives, 0 bytes freed\n",
    };
    for (const char* device : {"NUL", "Aux", "con.dat", "COM1", "nul .txt", "CONIN$"})
        expected.push_back("folder passed over: " + std::string(device) +
                           " (Windows reads this name as another name or path)\n");
    for (const std::string& line : expected)
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "in\n" << run.out;
    // lpt¹ as the console shows its byte.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 11) << run.out;
    EXPECT_EQ(run.out.find("removed:"), std::string::npos) << run.out;
}

// The N kept are N distinct files: a second name of a kept file (a hard
// link) takes no place, and a removed name whose file keeps another name
// frees nothing; a second name outside the profile (a backup's) changes no
// choice. Each file's bytes are its planted path, so a file's size is its
// name's length.
TEST(Prune, KeepsNDistinctFilesAndCountsOnlyTheBytesFreed)
{
    struct LinkCase {
        const char* what;
        std::vector<std::string> entries;
        const char* keep;
        std::set<std::string> removed;
        const char* totals;
    };
    const std::string first = "1002/user_20240101_0000.mdb";
    const std::string second = "1002/user_20240102_0000.mdb";
    const std::string third = "1002/user_20240103_0000.mdb";
    const std::string fourth = "1002/user_20240104_0000.mdb";
    const LinkCase cases[] = {
        {"the newest a second name of the one before",
         {first, second, third, fourth + " => " + third},
         "2",
         {first},
         "removed 1 of 4 archives, 27 bytes freed\n"},
        {"the oldest a second name of the newest",
         {second, third, fourth, first + " => " + fourth},
         "2",
         {first, second},
         "removed 2 of 4 archives, 27 bytes freed\n"},
        {"the one before the newest a second name of it, keep 1",
         {first, second, third, fourth + " => " + third},
         "1",
         {first, second, third},
         "removed 3 of 4 archives, 54 bytes freed\n"},
        {"a second name outside the profile",
         {first, second, third, "../../../../outside => " + second},
         "1",
         {first, second},
         "removed 2 of 3 archives, 27 bytes freed\n"},
        {"every name one file",
         {first, second + " => " + first, third + " => " + first},
         "1",
         {first, second},
         "removed 2 of 3 archives, 0 bytes freed\n"},
        {"two names of one file, both removed",
         {first, second + " => " + first, third, fourth},
         "2",
         {first, second},
         "removed 2 of 4 archives, 27 bytes freed\n"},
        {"three names of one file, two removed",
         {first, second + " => " + first, third, fourth + " => " + first},
         "1",
         {first, second, third},
         "removed 3 of 4 archives, 27 bytes freed\n"},
    };
    // Each file's identity from FileIdInfo, and from the file index where
    // that class is refused, as Windows 7 refuses it.
    for (const bool windows_7 : {false, true})
        for (const LinkCase& c : cases) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(windows_7 ? "FileIdInfo refused" : "FileIdInfo");
            refuse_file_id_info(windows_7);
            TempFolder temp;
            reset_fake_identity(temp.path);
            const std::string root = temp.path + "/" + product + "/";
            plant_layout(root, c.entries);
            for (const bool dry : {true, false}) {
                std::vector<const char*> arguments = {"--keep", c.keep};
                if (dry)
                    arguments.push_back("--dry-run");
                const Outcome ran =
                    run_entry_captured(console_prune, "archive-user-db-prune", arguments);
                EXPECT_EQ(ran.status, 0) << ran.out;
                EXPECT_EQ(named_by(ran.out, dry ? "would remove: " : "removed: "), c.removed)
                    << ran.out;
                // A dry run counts the bytes the real one frees.
                const std::string totals = c.totals;
                const std::string dry_totals =
                    "dry run: would remove " +
                    totals.substr(std::strlen("removed "), totals.size() - std::strlen("removed ") -
                                                               std::strlen(" freed\n")) +
                    " to be freed\n";
                EXPECT_TRUE(ends_with(ran.out, dry ? dry_totals : totals)) << ran.out;
            }
            for (const std::string& name : c.removed)
                EXPECT_FALSE(exists(root + name)) << name;
            refuse_file_id_info(false);
        }
}

// A file system without file ids (Windows leaves their support to each)
// may answer one id for every file: a file of one name is then still no
// other name's, and every archive takes its own place. Taken at their ids,
// four archives were one file, and --keep 3 removed none, status 0.
TEST(Prune, FilesOfOneNameAreNeverOneFileWhateverTheirIds)
{
    const std::vector<std::string> archives =
        archives_in("1002/", {"20240101_0000", "20240102_0000", "20240103_0000", "20240104_0000"});
    for (const bool windows_7 : {false, true})
        for (const bool dry : {true, false}) {
            SCOPED_TRACE(windows_7 ? "FileIdInfo refused" : "FileIdInfo");
            SCOPED_TRACE(dry ? "dry" : "real");
            refuse_file_id_info(windows_7);
            answer_no_file_ids(true);
            TempFolder temp;
            reset_fake_identity(temp.path);
            plant_layout(temp.path + "/" + product + "/", archives);
            // And two files of two names each: told apart by nothing, each
            // name takes a place of its own, and nothing goes beyond them.
            plant_layout(temp.path + "/" + product + "/",
                         {"1003/user_20240101_0000.mdb", "1003/user_20240102_0000.mdb",
                          "1003/user_20240103_0000.mdb => 1003/user_20240101_0000.mdb",
                          "1003/user_20240104_0000.mdb => 1003/user_20240102_0000.mdb"});
            std::vector<const char*> arguments = {"--keep", "3"};
            if (dry)
                arguments.push_back("--dry-run");
            const Outcome ran =
                run_entry_captured(console_prune, "archive-user-db-prune", arguments);
            answer_no_file_ids(false);
            refuse_file_id_info(false);
            EXPECT_EQ(ran.status, 0) << ran.out;
            EXPECT_EQ(named_by(ran.out, dry ? "would remove: " : "removed: "),
                      (std::set<std::string>{archives[0], "1003/user_20240101_0000.mdb"}))
                << ran.out;
        }
}

// A folder whose archives cannot be asked their own paths (the host's room
// for one is 1,023 characters, as Wine answers none past 267): the product
// folder a link to a folder whose path leaves room for the data folder's
// own path, not for its archives'. Nothing goes, and each archive is said,
// once, as one that could not be confirmed: status 5, never a silent 0.
TEST(Prune, AnArchiveWhoseOwnPathCannotBeAskedIsSaid)
{
    TempFolder temp;
    reset_fake_identity(temp.path);
    std::string deep = temp.path + "/deep";
    while (deep.size() + 1 + 200 + 2 < 1000)
        deep += "/" + std::string(200, 'd');
    deep += "/" + std::string(1000 - deep.size() - 1, 'e');
    ASSERT_EQ(deep.size(), 1000u);
    const std::vector<std::string> archives = {"user_20240101_0000.mdb", "user_20230101_0000.mdb",
                                               "user_20220101_0000.mdb"};
    for (const std::string& name : archives)
        plant_file(deep + "/1002/" + name, name);
    const std::string root = temp.path + "/" + product;
    make_folders(root.substr(0, root.rfind('/')));
    ASSERT_EQ(symlink(deep.c_str(), root.c_str()), 0);
    const Tree before = snapshot_tree(temp.path);
    for (const std::vector<const char*>& arguments :
         {std::vector<const char*>{"--keep", "1"},
          std::vector<const char*>{"--keep", "1", "--max-age", "30"},
          std::vector<const char*>{"--keep", "5"}}) {
        const Outcome ran = run_entry_captured(console_prune, "archive-user-db-prune", arguments);
        EXPECT_EQ(ran.status, 5) << ran.out;
        EXPECT_EQ(
            named_by(ran.out, "not removed: "),
            (std::set<std::string>{"1002/user_20240101_0000.mdb", "1002/user_20230101_0000.mdb",
                                   "1002/user_20220101_0000.mdb"}))
            << ran.out;
        EXPECT_EQ(std::count(ran.out.begin(), ran.out.end(), '\n'), 4) << ran.out;
        EXPECT_TRUE(ends_with(ran.out, "removed 0 of 3 archives, 0 bytes freed; failures: 3\n"))
            << ran.out;
        EXPECT_EQ(snapshot_tree(temp.path), before);
    }
}

// The prune reads archive names from a wide listing: a name is an archive's
// only as "user_YYYYMMDD_HHMM.mdb" exactly, so each row breaks one rule of
// the name alone, in one place: each character of the prefix and of the
// extension, the separators, each field's range, and a wide character in
// place of each digit whose low byte is that digit (U+0130, İ, is 0x0130),
// or which a best-fit conversion would make one (fullwidth, superscript).
TEST(Prune, AnArchiveNameBreakingAnyOneRuleIsNoArchive)
{
    const std::u16string good = u"user_20240307_0905.mdb";
    LocalStamp stamp;
    char ansi[archive_name_length + 1];
    ASSERT_TRUE(read_wide_archive_name(good.data(), good.size(), stamp, ansi));
    EXPECT_STREQ(ansi, "user_20240307_0905.mdb");
    EXPECT_EQ(stamp_number(stamp), 202403070905u);
    EXPECT_EQ(stamp_number(stamp_of_number(202403070905u)), 202403070905u);

    std::vector<std::pair<std::string, std::u16string>> broken;
    const auto with = [&](std::size_t at, char16_t unit) {
        std::u16string name = good;
        name[at] = unit;
        return name;
    };
    for (std::size_t at = 0; at < 5; at++) {
        broken.push_back({"prefix character " + std::to_string(at), with(at, u'X')});
        broken.push_back({"prefix character " + std::to_string(at) + " in upper case",
                          with(at, static_cast<char16_t>(good[at] == '_' ? '-' : good[at] - 32))});
    }
    broken.push_back({"the separator before the time", with(13, u'-')});
    for (std::size_t at = 18; at < 22; at++) {
        broken.push_back({"extension character " + std::to_string(at), with(at, u'x')});
        broken.push_back({"extension character " + std::to_string(at) + " in upper case",
                          with(at, static_cast<char16_t>(good[at] == '.' ? ',' : good[at] - 32))});
    }
    const std::size_t digits[] = {5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 16, 17};
    for (std::size_t at : digits) {
        const std::string where = "digit " + std::to_string(at);
        const char16_t digit = good[at];
        broken.push_back({where + " a letter", with(at, u'a')});
        broken.push_back({where + " a wide character whose low byte is the digit",
                          with(at, static_cast<char16_t>(0x0100 + digit))});
        broken.push_back(
            {where + " fullwidth", with(at, static_cast<char16_t>(0xFF10 + digit - '0'))});
        broken.push_back({where + " NUL", with(at, u'\0')});
    }
    broken.push_back({"U+0130 for the zero of the month", with(9, u'\u0130')});
    broken.push_back({"a superscript digit", with(8, u'\u00b3')});
    const struct {
        const char* what;
        const char16_t* name;
    } ranges[] = {
        {"year 0", u"user_00000307_0905.mdb"},
        {"month 0", u"user_20240007_0905.mdb"},
        {"month 13", u"user_20241307_0905.mdb"},
        {"day 0", u"user_20240300_0905.mdb"},
        {"day 32", u"user_20240332_0905.mdb"},
        {"30 February", u"user_20240230_0905.mdb"},
        {"29 February 2023", u"user_20230229_0905.mdb"},
        {"hour 24", u"user_20240307_2405.mdb"},
        {"minute 60", u"user_20240307_0960.mdb"},
        {"one character short", u"user_20240307_0905.md"},
        {"one character more", u"user_20240307_0905.mdbx"},
        {"a character before", u"xuser_20240307_0905.mdb"},
        {"no stamp", u"user.mdb"},
        {"empty", u""},
    };
    for (const auto& range : ranges)
        broken.push_back({range.what, range.name});
    for (const auto& name : broken) {
        SCOPED_TRACE(name.first);
        EXPECT_FALSE(read_wide_archive_name(name.second.data(), name.second.size(), stamp, ansi));
    }
    const std::u16string leap = u"user_20240229_2359.mdb";
    EXPECT_TRUE(read_wide_archive_name(leap.data(), leap.size(), stamp, ansi));
}

// The own path an open entry gives must be its held folder's own path, one
// backslash and exactly the listed name: one longer, shorter, without the
// separator, in another letter case or below another folder is another
// entry's, and only a drive's root, which ends in its backslash, takes none.
TEST(Prune, AnOwnPathIsTheFoldersAndTheNameExactly)
{
    const auto own_path = [](const std::u16string& text) {
        OwnPath path;
        std::copy(text.begin(), text.end(), path.text);
        path.length = text.size();
        return path;
    };
    WideName name;
    const std::u16string listed = u"user_20240101_0000.mdb";
    std::copy(listed.begin(), listed.end(), name.text);
    name.length = listed.size();
    const struct {
        const char* what;
        std::u16string folder;
        std::u16string own;
        bool in;
    } cases[] = {
        {"the folder and the name", u"\\\\?\\C:\\p\\1002",
         u"\\\\?\\C:\\p\\1002\\user_20240101_0000.mdb", true},
        {"a drive's root and the name", u"\\\\?\\C:\\", u"\\\\?\\C:\\user_20240101_0000.mdb", true},
        {"a root and two backslashes", u"\\\\?\\C:\\", u"\\\\?\\C:\\\\user_20240101_0000.mdb",
         false},
        {"one character longer", u"\\\\?\\C:\\p\\1002",
         u"\\\\?\\C:\\p\\1002\\user_20240101_0000.mdbx", false},
        {"one character shorter", u"\\\\?\\C:\\p\\1002",
         u"\\\\?\\C:\\p\\1002\\user_20240101_0000.md", false},
        {"the folder alone", u"\\\\?\\C:\\p\\1002", u"\\\\?\\C:\\p\\1002", false},
        {"no separator", u"\\\\?\\C:\\p\\1002", u"\\\\?\\C:\\p\\1002xuser_20240101_0000.mdb",
         false},
        {"no separator and no character in its place", u"\\\\?\\C:\\p\\1002",
         u"\\\\?\\C:\\p\\1002user_20240101_0000.mdb", false},
        {"another letter case", u"\\\\?\\C:\\p\\1002",
         u"\\\\?\\C:\\p\\1002\\USER_20240101_0000.MDB", false},
        {"another drive", u"\\\\?\\C:\\p\\1002", u"\\\\?\\D:\\p\\1002\\user_20240101_0000.mdb",
         false},
        {"a folder below", u"\\\\?\\C:\\p\\1002", u"\\\\?\\C:\\p\\1002\\x\\user_20240101_0000.mdb",
         false},
        {"a longer folder", u"\\\\?\\C:\\p\\1002", u"\\\\?\\C:\\p\\10022\\user_20240101_0000.mdb",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(is_own_path_in(own_path(c.own), own_path(c.folder), name), c.in);
    }
}

// Each line's outcome makes the status docs/retention.md gives it, as the
// run's status is read from the table of outcomes alone.
TEST(Prune, EachOutcomeMakesTheStatusTheDocsGiveIt)
{
    const std::string docs = read_file(ARCHIVE_SOURCE_DIR "/docs/retention.md");
    for (int at = outcome_removed; at < outcome_count; at++) {
        const OutcomeRow& row = row_of(static_cast<ReportOutcome>(at));
        SCOPED_TRACE(row.code);
        const std::string head = "| `" + std::string(row.code) + "` | ";
        const std::size_t found = docs.find(head);
        ASSERT_NE(found, std::string::npos);
        const int documented = std::atoi(docs.c_str() + found + head.size());
        int status = 0;
        switch (row.status) {
        case outcome_acts:
        case outcome_changes_nothing:
            status = prune_done;
            break;
        case outcome_stops:
            status = prune_stopped;
            break;
        case outcome_fails:
            status = prune_done_with_failures;
            break;
        }
        EXPECT_EQ(status, documented);
    }
}

// Windows reads a name as a device whatever its letter case, before an
// extension and with spaces before it, and with a superscript digit: a
// neighbour of each form is an entry's own name.
TEST(Prune, DeviceNamesAreKnownInEachForm)
{
    struct DeviceCase {
        std::u16string name;
        bool device;
    };
    const DeviceCase cases[] = {
        {u"CON", true},        {u"con", true},        {u"PRN", true},       {u"AUX", true},
        {u"NUL", true},        {u"nUl", true},        {u"CONIN$", true},    {u"conout$", true},
        {u"COM0", true},       {u"COM9", true},       {u"com\u00b9", true}, {u"LPT\u00b2", true},
        {u"lpt\u00b3", true},  {u"LPT5", true},       {u"NUL.txt", true},   {u"nul.tar.gz", true},
        {u"NUL  .txt", true},  {u"NUL ", true},       {u"NUL.", true},      {u"NULL", false},
        {u"NU", false},        {u"COM10", false},     {u"COM", false},      {u"LPT\u2074", false},
        {u"COM\u00bd", false}, {u"CONIN", false},     {u"CONIN$$", false},  {u"xNUL", false},
        {u" NUL", false},      {u"NUL_1", false},     {u"1002", false},     {u".NUL", false},
        {u"COM\uff11", false}, {u"C\u00d8M1", false},
    };
    for (const DeviceCase& c : cases) {
        const std::string shown(c.name.begin(), c.name.end());
        EXPECT_EQ(is_device_name(c.name.data(), c.name.size()), c.device) << shown;
    }
}

// A product folder that is a link (a junction, where a user moved the
// application's data to another drive) is followed by the tool, and so by
// the prune: both act in the folder it leads to, and the link stays.
TEST(Prune, AProductFolderThatIsALinkIsPrunedWhereTheToolWorks)
{
    TempFolder temp;
    reset_fake_identity(temp.path);
    const std::string orvel = temp.path + "/alice/Application Data/Orvel";
    plant_layout(orvel + "/Elsewhere/",
                 joined({archives_in("1002/", {"20240101_0000", "20230101_0000"}),
                         {"1002/user.mdb", "user_20220101_0000.mdb", "user_20210101_0000.mdb"}}));
    ASSERT_EQ(symlink("Elsewhere", (orvel + "/Tessaquorin").c_str()), 0);
    const Tree before = snapshot_tree(temp.path);
    Outcome run = run_entry_captured(console_prune, "archive-user-db-prune", {"--keep", "1"});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(named_by(run.out, "removed: "),
              (std::set<std::string>{"1002/user_20230101_0000.mdb", "user_20210101_0000.mdb"}))
        << run.out;
    Tree expected = before;
    for (const char* gone :
         {"Elsewhere/1002/user_20230101_0000.mdb", "Elsewhere/user_20210101_0000.mdb"})
        EXPECT_EQ(expected.erase(std::string("alice/Application Data/Orvel/") + gone), 1u) << gone;
    EXPECT_EQ(snapshot_tree(temp.path), expected);

    EXPECT_EQ(run_archive(), 0);
    const Tree archived = snapshot_tree(temp.path);
    EXPECT_EQ(archived.count("alice/Application Data/Orvel/Elsewhere/1002/user.mdb"), 0u);
    EXPECT_EQ(archived.at("alice/Application Data/Orvel/Elsewhere/1002/user_20240307_0905.mdb"),
              "1002/user.mdb");
    EXPECT_EQ(archived.at("alice/Application Data/Orvel/Tessaquorin"), "-> Elsewhere");
}

// Another process swapping two names in a loop (renameat2 with
// RENAME_EXCHANGE) while the prune runs, 100 runs each: two data folders,
// a link to another user's data folder for one, and the vendor folder above
// the product folder for a copy tree holding files of the same names, so
// that the held folders' paths come to mean other folders. Each entry is
// opened relative to the folder held, so the rule decided from one folder's
// listing is applied to that folder only, never through a link swapped in
// or a path that came to lead elsewhere. Every file names its planted path
// in its bytes, wherever the swaps leave it.
TEST(Prune, FoldersSwappedWhileItRunsLoseOnlyWhatTheirOwnRuleLets)
{
    struct SwapCase {
        const char* what;
        const char* first; // below the user's application data folder
        const char* second;
    };
    const SwapCase cases[] = {
        {"two data folders swapped", "Orvel/Tessaquorin/1002", "Orvel/Tessaquorin/1003"},
        {"a link to another user's data folder swapped in", "Orvel/Tessaquorin/1003",
         "Orvel/Tessaquorin/spare"},
        {"the vendor folder swapped with a copy tree", "Orvel", "Copy"},
    };
    std::vector<std::string> older;
    for (int day = 1; day <= 29; day++)
        older.push_back("1002/user_202401" + std::string(day < 10 ? "0" : "") +
                        std::to_string(day) + "_0000.mdb");
    for (const SwapCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder temp;
        reset_fake_identity(temp.path);
        const std::string application_data = temp.path + "/alice/Application Data/";
        const std::string root = temp.path + "/" + product + "/";
        const std::string copy = application_data + "Copy/Tessaquorin/";
        const std::string other = temp.path + "/bob/Tessaquorin/1002/";
        const std::vector<std::string> planted = joined(
            {older,
             {"1002/user_20240130_0000.mdb", "1003/user_20200101_0000.mdb", "spare -> " + other}});
        for (int run = 0; run < 100; run++) {
            spawn_command({"/bin/rm", "-rf", application_data, other});
            plant_layout(root, planted);
            plant_layout(other, {"user_20200101_0000.mdb", "user_20190101_0000.mdb"});
            for (const std::string& name : joined({older, {"1002/user_20240130_0000.mdb"}}))
                plant_file(copy + name, "copy of " + name);
            const Tree before = snapshot_tree(temp.path);
            std::atomic<bool> swapping(true);
            std::thread swapper([&] {
                const std::string a = application_data + c.first;
                const std::string b = application_data + c.second;
                while (swapping.load())
                    renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE);
            });
            Outcome ran =
                run_entry_captured(console_prune, "archive-user-db-prune", {"--keep", "1"});
            swapping.store(false);
            swapper.join();
            std::set<std::string> survivors;
            for (const auto& entry : snapshot_tree(temp.path)) {
                if (entry.second.compare(0, 3, "-> ") != 0 && !entry.second.empty())
                    survivors.insert(entry.second);
            }
            // The product folder is opened by its path, once: when the
            // swaps have put the copy there at that moment, the copy's
            // folders are the ones held, and only they lose files.
            std::size_t removed = 0;
            std::size_t of_the_copy = 0;
            for (const auto& entry : before) {
                if (entry.second.compare(0, 3, "-> ") == 0 || entry.second.empty() ||
                    survivors.count(entry.second) != 0)
                    continue;
                removed++;
                const bool copied = entry.second.compare(0, 8, "copy of ") == 0;
                of_the_copy += copied ? 1 : 0;
                const std::string as_planted = copied ? entry.second.substr(8) : entry.second;
                ASSERT_NE(std::find(older.begin(), older.end(), as_planted), older.end())
                    << "run " << run << ": removed beyond the rule: " << entry.second << "\n"
                    << ran.out;
            }
            ASSERT_TRUE(of_the_copy == 0 || of_the_copy == removed)
                << "run " << run << ": files of both trees removed\n"
                << ran.out;
            EXPECT_EQ(named_by(ran.out, "removed: ").size(), removed) << ran.out;
        }
    }
}

// A data folder swapped for a plain file between the listing and its
// opening is said as what it then is, another entry, never as a link: 50
// runs with "1003" and a file exchanged in a loop. Said as "a link or
// other reparse point", which nothing there was.
TEST(Prune, AFolderSwappedForAFileIsNeverSaidAsALink)
{
    TempFolder temp;
    reset_fake_identity(temp.path);
    const std::string root = temp.path + "/" + product + "/";
    std::size_t said_as_link = 0;
    for (int run = 0; run < 50; run++) {
        spawn_command({"/bin/rm", "-rf", root});
        plant_layout(root, {"1003/user_20240101_0000.mdb", "1003/user_20240102_0000.mdb", "plain"});
        std::atomic<bool> swapping(true);
        std::thread swapper([&] {
            const std::string a = root + "1003";
            const std::string b = root + "plain";
            while (swapping.load())
                renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE);
        });
        const Outcome ran =
            run_entry_captured(console_prune, "archive-user-db-prune", {"--keep", "1"});
        swapping.store(false);
        swapper.join();
        EXPECT_EQ(ran.status, 0) << ran.out;
        said_as_link += ran.out.find("reparse point") != std::string::npos ? 1u : 0u;
    }
    EXPECT_EQ(said_as_link, 0u);
}

// Windows names an entry of a held folder where it is now: with the vendor
// folder renamed while the prune holds the folders below it, their entries
// name the new place, not the path the folders had when held. They are
// entries of the held folders all the same, and are pruned: 40 runs, the
// vendor folder renamed once 0 to 4 ms into each, the stand-in answering
// own paths afresh; each run that found the product folder removes the 29
// older archives. Held to the folders' first paths, the archives of runs
// the rename crossed were said as passed over ("it finds another entry")
// and stayed, status 0, or the data folder was.
TEST(Prune, AFolderMovedAboveWhileHeldIsPrunedAll)
{
    TempFolder temp;
    reset_fake_identity(temp.path);
    const std::string application_data = temp.path + "/alice/Application Data/";
    std::vector<std::string> archives;
    for (int day = 1; day <= 30; day++)
        archives.push_back("1002/user_202401" + std::string(day < 10 ? "0" : "") +
                           std::to_string(day) + "_0000.mdb");
    answer_own_paths_afresh(true);
    std::size_t crossed = 0;
    for (int run = 0; run < 40; run++) {
        SCOPED_TRACE(run);
        spawn_command({"/bin/rm", "-rf", application_data});
        plant_layout(application_data + "Orvel/Tessaquorin/", archives);
        std::thread renamer([&] {
            usleep(static_cast<useconds_t>(run) * 100);
            rename((application_data + "Orvel").c_str(), (application_data + "Moved").c_str());
        });
        const Outcome ran =
            run_entry_captured(console_prune, "archive-user-db-prune", {"--keep", "1"});
        renamer.join();
        EXPECT_EQ(ran.status, 0) << ran.out;
        if (ran.out.find("there is no product folder") != std::string::npos)
            continue;
        std::size_t left = 0;
        for (const std::string& name : archives)
            left += exists(application_data + "Moved/Tessaquorin/" + name) ? 1u : 0u;
        crossed += ran.out.find("removed: ") != std::string::npos ? 1u : 0u;
        EXPECT_EQ(left, 1u) << ran.out;
        EXPECT_EQ(named_by(ran.out, "removed: ").size(), 29u) << ran.out;
    }
    answer_own_paths_afresh(false);
    EXPECT_GT(crossed, 0u);
}

// An archive's path is at most 127 bytes: a folder whose archives would not
// fit is passed over whole, and one whose archives end at byte 127 is pruned.
TEST(Prune, AFolderWhoseArchivesWouldNotFitIsPassedOver)
{
    TempFolder temp;
    reset_fake_identity(temp.path);
    const std::string root = temp.path + "/" + product + "/";
    const std::size_t room = 127 - root.size() - 1 - std::strlen("user_20240101_0000.mdb");
    ASSERT_GT(room, 0u) << root;
    const std::string fits(room, 'f');
    const std::string too_long(room + 1, 't');
    plant_layout(root, joined({archives_in(fits + "/", {"20240101_0000", "20240102_0000"}),
                               archives_in(too_long + "/", {"20240101_0000", "20240102_0000"})}));
    const Tree before = snapshot_tree(temp.path);
    Outcome run = run_entry_captured(console_prune, "archive-user-db-prune", {"--keep", "1"});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(snapshot_tree(temp.path),
              without(before, product + "/", {fits + "/user_20240101_0000.mdb"}));
    EXPECT_NE(run.out.find("folder passed over: " + too_long +
                           " (its archives' paths would be longer than 127 bytes)\n"),
              std::string::npos)
        << run.out;
}

// A listing cut short may hide newer archives: nothing goes from that folder.
// A second listing cut short has removed only what the first allowed.
TEST(Prune, AFolderIsActedOnOnlyAfterItsListingEnded)
{
    struct FaultCase {
        const char* what;
        std::string folder; // below the product folder; "" for the product folder
        int from_opening;
        int after_entries;
        int status;
        std::set<std::string> removed_at_most;
        std::set<std::string> removed_at_least;
    };
    const std::set<std::string> by_rule = {"1001/user_20240101_0000.mdb",
                                           "1001/user_20240102_0000.mdb",
                                           "1002/user_20240101_0000.mdb", "user_20240101_0000.mdb"};
    const FaultCase cases[] = {
        {"a data subfolder's first listing",
         "1001",
         1,
         3,
         5,
         {"1002/user_20240101_0000.mdb", "user_20240101_0000.mdb"},
         {"1002/user_20240101_0000.mdb", "user_20240101_0000.mdb"}},
        {"a data subfolder's second listing",
         "1001",
         2,
         3,
         5,
         by_rule,
         {"1002/user_20240101_0000.mdb", "user_20240101_0000.mdb"}},
        {"the product folder's first listing", "", 1, 2, 2, {}, {}},
        {"the product folder's second listing", "", 2, 2, 5, by_rule, {}},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder temp;
        reset_fake_identity(temp.path);
        const std::string root = temp.path + "/" + product + "/";
        plant_layout(
            root, joined({archives_in("1001/", {"20240101_0000", "20240102_0000", "20240103_0000"}),
                          archives_in("1002/", {"20240101_0000", "20240103_0000"}),
                          archives_in("", {"20240101_0000", "20240103_0000"})}));
        const Tree before = snapshot_tree(temp.path);
        listing_fault = {temp.path + "/" + product + (c.folder.empty() ? "" : "/" + c.folder),
                         c.from_opening,
                         c.after_entries,
                         0,
                         -1,
                         0};
        Outcome run = run_entry_captured(console_prune, "archive-user-db-prune", {"--keep", "1"});
        listing_fault = {"", 0, 0, 0, -1, 0};
        EXPECT_EQ(run.status, c.status) << run.out;
        const std::set<std::string> removed = named_by(run.out, "removed: ");
        for (const std::string& path : removed)
            EXPECT_EQ(c.removed_at_most.count(path), 1u) << path << "\n" << run.out;
        for (const std::string& path : c.removed_at_least)
            EXPECT_EQ(removed.count(path), 1u) << path << "\n" << run.out;
        EXPECT_EQ(snapshot_tree(temp.path), without(before, product + "/", removed));
        EXPECT_NE(run.out.find(c.from_opening == 1 && c.folder.empty() ? "stopped, nothing removed"
                                                                       : "listing"),
                  std::string::npos)
            << run.out;
    }
}

// The newest archive swapped, once its folder's first listing has ended, for
// what the listing did not see: the entry the prune then opens by the
// archive's name is no plain file, so it takes none of the N places and the
// real archives keep theirs; nothing swapped in goes.
TEST(Prune, AnArchiveSwappedAfterTheListingForNoFileTakesNoPlace)
{
    struct SwapCase {
        const char* what;
        std::function<void(const std::string& path, const std::string& moved)> put;
    };
    const SwapCase cases[] = {
        {"a link to the archive moved out of the profile",
         [](const std::string& path, const std::string& moved) {
             EXPECT_EQ(symlink(moved.c_str(), path.c_str()), 0);
         }},
        {"a FIFO",
         [](const std::string& path, const std::string&) { plant_special_file(path, true); }},
        {"a folder", [](const std::string& path, const std::string&) { make_folders(path); }},
    };
    for (const SwapCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder temp;
        reset_fake_identity(temp.path);
        const std::string folder = temp.path + "/" + product + "/1002";
        plant_layout(folder + "/",
                     archives_in("", {"20240101_0000", "20240102_0000", "20240103_0000"}));
        const std::string newest = folder + "/user_20240103_0000.mdb";
        const std::string moved = temp.path + "/moved.mdb";
        change_at_listing_end = {folder, [&]() {
                                     EXPECT_EQ(rename(newest.c_str(), moved.c_str()), 0);
                                     c.put(newest, moved);
                                 }};
        Outcome run = run_entry_captured(console_prune, "archive-user-db-prune", {"--keep", "1"});
        change_at_listing_end = {"", nullptr};
        EXPECT_EQ(run.status, 0) << run.out;
        EXPECT_EQ(named_by(run.out, "removed: "),
                  std::set<std::string>{"1002/user_20240101_0000.mdb"})
            << run.out;
        EXPECT_TRUE(exists(folder + "/user_20240102_0000.mdb"));
        EXPECT_EQ(read_file(moved), "user_20240103_0000.mdb");
        struct stat swapped;
        EXPECT_EQ(lstat(newest.c_str(), &swapped), 0) << "what was swapped in went";
    }
}

TEST(Prune, RefusesWhatItWasNotAskedExactly)
{
    struct Refused {
        std::vector<const char*> arguments;
        std::string why; // the line before the usage line, after the program's name
    };
    const std::string keep_range = "--keep takes a whole number from 1 to 9999";
    const std::string age_range = "--max-age takes a whole number from 1 to 36500";
    const std::string long_value = "1" + std::string(69, '0');
    const Refused refused[] = {
        {{}, "--keep N is required"},
        {{"--dry-run"}, "--keep N is required"},
        {{"--keep"}, keep_range + ", and none was given"},
        {{"--keep", "--english"}, keep_range + ", and none was given"},
        {{"--keep", "0"}, keep_range + ", not \"0\""},
        {{"--keep", "10000"}, keep_range + ", not \"10000\""},
        {{"--keep", "-1"}, keep_range + ", not \"-1\""},
        {{"--keep", "+3"}, keep_range + ", not \"+3\""},
        {{"--keep", " 3"}, keep_range + ", not \" 3\""},
        {{"--keep", "3x"}, keep_range + ", not \"3x\""},
        {{"--keep", "3.0"}, keep_range + ", not \"3.0\""},
        {{"--keep", ""}, keep_range + ", not \"\""},
        {{"--keep", "99999999999999999999"}, keep_range + ", not \"99999999999999999999\""},
        {{"--keep", long_value.c_str()},
         keep_range + ", not \"" + long_value.substr(0, 60) + "...\""},
        // Look-alikes of digits and of the option's name, which an ANSI
        // command line best-fits to ASCII: the fullwidth three (U+FF13), the
        // subscript three (U+2083), fullwidth hyphens and letters, a
        // mathematical digit beyond U+FFFF (U+1D7D1, a surrogate pair), a
        // byte that is no UTF-8.
        {{"--keep", "\xef\xbc\x93"}, keep_range + ", not \"\\uff13\""},
        {{"--keep", "\xe2\x82\x83"}, keep_range + ", not \"\\u2083\""},
        {{"--keep", "\xf0\x9d\x9f\x91"}, keep_range + ", not \"\\ud835\\udfd1\""},
        {{"--keep", "3\xff"}, keep_range + ", not \"3\\udcff\""},
        {{"\xef\xbc\x8d\xef\xbc\x8d\xef\xbd\x8b\xef\xbd\x85\xef\xbd\x85\xef\xbd\x90", "1"},
         "unknown argument: \"\\uff0d\\uff0d\\uff4b\\uff45\\uff45\\uff50\""},
        {{"--keep=3"}, "unknown argument: \"--keep=3\""},
        {{"--keep", "3", "--keep", "4"}, "\"--keep\" is given twice"},
        {{"--keep", "3", "--dry-run", "--dry-run"}, "\"--dry-run\" is given twice"},
        {{"--keep", "3", "--english", "--english"}, "\"--english\" is given twice"},
        {{"--max-age", "30"}, "--keep N is required"},
        {{"--keep", "3", "--max-age"}, age_range + ", and none was given"},
        {{"--keep", "3", "--max-age", "0"}, age_range + ", not \"0\""},
        {{"--keep", "3", "--max-age", "36501"}, age_range + ", not \"36501\""},
        {{"--keep", "3", "extra"}, "unknown argument: \"extra\""},
        {{"--help", "--keep", "3"}, "\"--help\" cannot be given with \"--keep\""},
        {{"--version", "--keep", "3"}, "\"--version\" cannot be given with \"--keep\""},
        {{"--keep", "3", "/?"}, "\"/?\" cannot be given with \"--keep\""},
        {{"-keep", "3"}, "unknown argument: \"-keep\""},
        {{"--KEEP", "3"}, "unknown argument: \"--KEEP\""},
        {{"--json"}, "--keep N is required"},
        {{"--keep", "3", "--json", "--json"}, "\"--json\" is given twice"},
        {{"--json", "--help"}, "\"--help\" cannot be given with \"--json\""},
        {{"--keep", "3", "--\x1b[2J"}, "unknown argument: \"--\\u001b[2J\""},
        // More arguments than are read: eight always hold the one refused.
        {{"--keep", "3", "--max-age", "30", "--dry-run", "--json", "--english", "--json", "x", "y"},
         "\"--json\" is given twice"},
    };
    TempFolder temp;
    reset_fake_identity(temp.path);
    plant_layout(temp.path + "/" + product + "/",
                 archives_in("1002/", {"20240101_0000", "20240102_0000"}));
    const Tree before = snapshot_tree(temp.path);
    const std::string usage = "usage: archive-user-db-prune --keep N [--max-age DAYS] [--dry-run] "
                              "[--json] [--english] | --help | --version\n";
    for (const Refused& c : refused) {
        std::string shown;
        for (const char* argument : c.arguments)
            shown += std::string("[") + argument + "]";
        SCOPED_TRACE(shown);
        Outcome console = run_entry_captured(console_prune, "archive-user-db-prune", c.arguments);
        EXPECT_EQ(console.status, 3);
        EXPECT_EQ(console.out, "");
        EXPECT_EQ(console.err, "archive-user-db-prune: " + c.why + "\n" + usage);
        Outcome quiet = run_entry_captured(windowless_prune, "archive-user-db-prunew", c.arguments);
        EXPECT_EQ(quiet.status, 3);
        EXPECT_EQ(quiet.out + quiet.err, "");
        EXPECT_EQ(snapshot_tree(temp.path), before);
    }
}

// The wide command line (Windows' wmain) and the same characters as UTF-8
// bytes (the host's) give the same forms: ASCII as itself, everything else
// escaped, so that both builds take and refuse the same arguments.
TEST(Prune, ReadsTheWideCommandLineAsTheHostReadsItsBytes)
{
    struct Form {
        std::u16string wide;
        const char* bytes;
        const char* form;
    };
    const Form forms[] = {
        {u"--keep", "--keep", "--keep"},
        {u"\uff13", "\xef\xbc\x93", "\\uff13"},
        {u"\u2083", "\xe2\x82\x83", "\\u2083"},
        {u"\uff0d\uff0dkeep", "\xef\xbc\x8d\xef\xbc\x8dkeep", "\\uff0d\\uff0dkeep"},
        {u"\U0001d7d1", "\xf0\x9d\x9f\x91", "\\ud835\\udfd1"},
        {u"a\x7f\x01", "a\x7f\x01", "a\\u007f\\u0001"},
        {u"\u00e9", "\xc3\xa9", "\\u00e9"},
        {u"", "", ""},
    };
    for (const Form& f : forms) {
        SCOPED_TRACE(f.form);
        const WCHAR* const wide_argv[] = {u"prune", f.wide.c_str()};
        const char* const byte_argv[] = {"prune", f.bytes};
        ProgramArguments from_wide;
        ProgramArguments from_bytes;
        read_wide_arguments(2, wide_argv, from_wide);
        read_arguments(2, byte_argv, from_bytes);
        ASSERT_EQ(from_wide.argc, 2);
        EXPECT_STREQ(from_wide.argv[1], f.form);
        EXPECT_STREQ(from_bytes.argv[1], f.form);
        // A form read again is itself.
        ProgramArguments again;
        read_arguments(2, from_wide.argv, again);
        EXPECT_STREQ(again.argv[1], f.form);
    }
    // 63 bytes of form fit; one more escape is cut at a whole one.
    const std::u16string fits(63, u'x');
    const std::u16string cut = std::u16string(58, u'x') + u"\uff13\uff13";
    const WCHAR* const argv[] = {u"prune", fits.c_str(), cut.c_str()};
    ProgramArguments read;
    read_wide_arguments(3, argv, read);
    EXPECT_EQ(std::string(read.argv[1]), std::string(63, 'x'));
    EXPECT_EQ(std::string(read.argv[2]), std::string(58, 'x') + "...");
}

// The line after `lead` of the first line of `out` that begins with it.
std::string words_after(const std::string& out, const std::string& lead)
{
    const std::size_t at = out.compare(0, lead.size(), lead) == 0 ? 0 : out.find("\n" + lead);
    if (at == std::string::npos)
        return "(no line \"" + lead + "\")";
    const std::size_t from = at + (at == 0 ? 0 : 1) + lead.size();
    return out.substr(from, out.find('\n', from) - from);
}

// The prune stops where the check says a run would, in the check's words
// for the same outcome, and removes nothing.
TEST(Prune, StopsWithNothingRemovedInTheChecksWordsWithoutAnExactIdentity)
{
    struct StopCase {
        const char* what;
        void (*arrange)(const std::string& profiles);
    };
    const StopCase cases[] = {
        {"no profiles directory",
         [](const std::string&) { fake_identity.profiles_query_fails = true; }},
        {"an inexact profiles directory",
         [](const std::string& profiles) {
             // The ANSI answer with "O" where the wide one has an omega.
             fake_identity.profiles_directory = profiles + "/O";
             fake_identity.wide_profiles_directory =
                 std::u16string(profiles.begin(), profiles.end()) + u"/\u03a9";
         }},
        {"no user name", [](const std::string&) { fake_identity.user_query_fails = true; }},
        {"an inexact user name",
         [](const std::string&) { fake_identity.wide_user_name = u"\u03a9lice"; }},
        {"a user name Windows reads as another",
         [](const std::string&) { fake_identity.user_name = "alice."; }},
        {"a product folder too long to list",
         [](const std::string& profiles) {
             fake_identity.profiles_directory = profiles + "/" + std::string(80, 'p');
         }},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder temp;
        reset_fake_identity(temp.path);
        plant_layout(temp.path + "/" + product + "/",
                     archives_in("1002/", {"20240101_0000", "20240102_0000"}));
        const Tree before = snapshot_tree(temp.path);
        c.arrange(temp.path);
        const Outcome checked = run_check_captured({});
        EXPECT_EQ(checked.status, 2);
        const std::string words =
            words_after(checked.out, "verdict: a run now would stop before renaming: ");
        const Outcome run =
            run_entry_captured(console_prune, "archive-user-db-prune", {"--keep", "1"});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "stopped, nothing removed: " + words + "\n");
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(snapshot_tree(temp.path), before);
    }
}

// Minutes between two calendar moments, across the ends of months of each
// length, of years, and of February in leap years and in years that are not
// (a century is one only when divisible by 400).
TEST(Prune, CountsMinutesAcrossMonthAndYearEnds)
{
    struct Span {
        LocalStamp from;
        LocalStamp to;
        std::uint64_t minutes;
    };
    const Span spans[] = {
        {{2024, 12, 31, 23, 59}, {2025, 1, 1, 0, 0}, 1},
        {{2024, 1, 31, 23, 59}, {2024, 2, 1, 0, 0}, 1},
        {{2024, 4, 30, 23, 59}, {2024, 5, 1, 0, 0}, 1},
        {{2024, 2, 28, 0, 0}, {2024, 3, 1, 0, 0}, 2 * 24 * 60},
        {{2023, 2, 28, 0, 0}, {2023, 3, 1, 0, 0}, 24 * 60},
        {{2000, 2, 28, 0, 0}, {2000, 3, 1, 0, 0}, 2 * 24 * 60},
        {{2100, 2, 28, 0, 0}, {2100, 3, 1, 0, 0}, 24 * 60},
        {{2024, 1, 1, 0, 0}, {2025, 1, 1, 0, 0}, 366 * 24 * 60},
        {{2025, 1, 1, 0, 0}, {2026, 1, 1, 0, 0}, 365 * 24 * 60},
        {{2024, 11, 30, 12, 0}, {2024, 12, 30, 12, 0}, 30 * 24 * 60},
        {{2024, 7, 31, 0, 0}, {2024, 8, 31, 0, 0}, 31 * 24 * 60},
    };
    for (const Span& span : spans) {
        SCOPED_TRACE(std::to_string(span.from.year) + "-" + std::to_string(span.from.month) + "-" +
                     std::to_string(span.from.day));
        EXPECT_EQ(calendar_minutes(span.to) - calendar_minutes(span.from), span.minutes);
    }
}

// The age rule at its boundary minute where the days it counts back cross
// a year's end and a month of 30 days: exactly DAYS old stays, a minute
// more goes.
TEST(Prune, TheAgeRuleCountsBackAcrossMonthAndYearEnds)
{
    struct AgeCase {
        SYSTEMTIME now;
        const char* max_age;
        std::vector<std::string> stamps;
        std::set<std::string> removed;
    };
    const AgeCase cases[] = {
        {{2025, 1, 3, 1, 0, 10, 0, 0},
         "1",
         {"20250101_0000", "20241231_0010", "20241231_0009"},
         {"1002/user_20241231_0009.mdb"}},
        {{2024, 5, 3, 1, 0, 0, 0, 0},
         "30",
         {"20240430_0000", "20240401_0000", "20240331_2359"},
         {"1002/user_20240331_2359.mdb"}},
    };
    for (const AgeCase& c : cases) {
        SCOPED_TRACE(c.max_age);
        TempFolder temp;
        reset_fake_identity(temp.path);
        fake_identity.now = c.now;
        plant_layout(temp.path + "/" + product + "/", archives_in("1002/", c.stamps));
        Outcome run = run_entry_captured(console_prune, "archive-user-db-prune",
                                         {"--keep", "10", "--max-age", c.max_age});
        EXPECT_EQ(run.status, 0) << run.out;
        EXPECT_EQ(named_by(run.out, "removed: "), c.removed) << run.out;
    }
}

// The longest name a wide listing gives, 255 UTF-16 units, each three bytes
// in UTF-8 (65001 on Windows): every line that can name a folder holds it
// whole, and standard output loses nothing. No file system of the host holds
// a name of more than 255 bytes, so the lines are written by the report
// itself, as the walk writes them.
TEST(Prune, EveryLineHoldsTheLongestNameAListingGives)
{
    std::string longest;
    for (int at = 0; at < 255; at++)
        longest += "\xe0\xa4\x95"; // U+0915
    static std::string name;
    name = longest;
    const Outcome run = run_entry_captured(
        [](int, const char* const*) {
            begin_prune_report(false, false, false);
            const FolderLabel folder = {name.c_str()};
            const char archive[] = "user_20240101_0000.mdb";
            report_removal(folder, archive, UINT64_MAX, false);
            report_removal(folder, archive, UINT64_MAX, true);
            report_removal_failed(folder, archive, UINT32_MAX);
            report_archive_misaddressed(folder, archive);
            report_archive_unconfirmed(folder, archive, UINT32_MAX);
            report_later_than_now(folder, UINT32_MAX);
            for (FolderPassedOver why :
                 {folder_unaddressable, folder_reparse_point, folder_misaddressed,
                  folder_path_too_long, folder_no_ansi_form})
                report_folder_passed_over(name.c_str(), why);
            report_folder_look_up_failed(name.c_str(), UINT32_MAX);
            report_listing_failed(folder, false, UINT32_MAX, UINT32_MAX);
            report_listing_failed(folder, true, UINT32_MAX, UINT32_MAX);
            return unless_output_lost(0, "archive-user-db-prune");
        },
        "archive-user-db-prune", {});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::size_t lines = 0;
    for (std::size_t at = 0; at < run.out.size(); at = run.out.find('\n', at) + 1) {
        EXPECT_LT(run.out.find(longest, at), run.out.find('\n', at)) << "line " << lines;
        lines++;
    }
    EXPECT_EQ(lines, 14u) << run.out;
}

// A prune waits while another prune of the same user has its turn: with the
// turn held past the wait it stops, said, nothing removed (status 2); with
// the turn ended during the wait it runs. Another user's turn holds up
// nothing.
TEST(Prune, ASecondPruneOfTheUserWaitsForTheFirst)
{
    TempFolder temp;
    reset_fake_identity(temp.path);
    plant_layout(temp.path + "/" + product + "/",
                 archives_in("1002/", {"20240101_0000", "20240102_0000", "20240103_0000"}));
    const Tree before = snapshot_tree(temp.path);
    const std::uint32_t was_wait = other_prune_wait_seconds;
    PathBuffer alice;
    PathBuffer bob;
    copy_into_path_buffer(alice, "alice");
    copy_into_path_buffer(bob, "bob");
    TurnHeld first;
    TurnHeld other_user;
    DWORD error = 0;
    // The stand-in's turn is the account's: the other tests' prunes of
    // alice, run beside this one, may hold it a moment, and this test waits
    // as a prune would.
    ASSERT_EQ(take_prune_turn(alice, first, error), turn_taken) << error;
    ASSERT_EQ(take_prune_turn(bob, other_user, error), turn_taken) << error;
    other_prune_wait_seconds = 1;
    const Outcome held =
        run_entry_captured(console_prune, "archive-user-db-prune", {"--keep", "1"});
    EXPECT_EQ(held.status, 2);
    EXPECT_EQ(held.out, "stopped, nothing removed: another archive-user-db-prune for this user "
                        "did not end within 1 seconds\n");
    const Outcome json =
        run_entry_captured(console_prune, "archive-user-db-prune", {"--keep", "1", "--json"});
    EXPECT_EQ(json.status, 2);
    EXPECT_NE(json.out.find("\"reason\":\"another_prune_running\""), std::string::npos) << json.out;
    EXPECT_EQ(snapshot_tree(temp.path), before);

    other_prune_wait_seconds = 10;
    std::thread ending([&first]() {
        usleep(300 * 1000);
        end_prune_turn(first);
    });
    const Outcome waited =
        run_entry_captured(console_prune, "archive-user-db-prune", {"--keep", "1"});
    ending.join();
    EXPECT_EQ(waited.status, 0) << waited.out;
    EXPECT_EQ(named_by(waited.out, "removed: "),
              (std::set<std::string>{"1002/user_20240101_0000.mdb", "1002/user_20240102_0000.mdb"}))
        << waited.out;
    end_prune_turn(other_user);
    other_prune_wait_seconds = was_wait;
}

// Two prunes of the same user started together, as a Run value and a logon
// task start them (the host programs, in processes of their own): both end
// with status 0, each archive beyond the five newest removed by one of
// them, and no line says a failure.
TEST(Prune, TwoPrunesAtOnceBothEndWithStatusZero)
{
    for (int round = 0; round < 5; round++) {
        SCOPED_TRACE(round);
        TempFolder temp;
        std::vector<std::string> stamps;
        for (int day = 0; day < 300; day++) {
            char stamp[16];
            std::snprintf(stamp, sizeof stamp, "2023%02d%02d_%02d00", 1 + day / 28 % 12,
                          1 + day % 28, day / 336);
            stamps.push_back(stamp);
        }
        plant_layout(temp.path + "/" + product + "/", archives_in("1002/", stamps));
        const std::vector<std::string> command = {"/usr/bin/env",
                                                  "ARCHIVE_STANDIN_PROFILES_DIRECTORY=" + temp.path,
                                                  "ARCHIVE_STANDIN_USER=alice",
                                                  ARCHIVE_DEMO_PRUNE,
                                                  "--keep",
                                                  "5",
                                                  "--english"};
        Outcome runs[2];
        std::thread second([&]() { runs[1] = spawn_command(command); });
        runs[0] = spawn_command(command);
        second.join();
        std::size_t removed = 0;
        for (const Outcome& run : runs) {
            EXPECT_EQ(run.status, 0) << run.out << run.err;
            EXPECT_EQ(run.out.find("not removed"), std::string::npos) << run.out;
            removed += named_by(run.out, "removed: ").size();
        }
        EXPECT_EQ(removed, 295u);
        std::sort(stamps.begin(), stamps.end());
        for (std::size_t at = 0; at < stamps.size(); at++)
            EXPECT_EQ(exists(temp.path + "/" + product + "/1002/user_" + stamps[at] + ".mdb"),
                      at >= 295)
                << stamps[at];
    }
}

// Seconds since 1970 of a UTC moment.
long long utc_of(int year, int month, int day, int hour, int minute)
{
    struct tm fields = {};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    return static_cast<long long>(timegm(&fields));
}

// The stamp an archive made at the UTC moment `seconds` carries, by the
// zone of TZ.
std::string local_stamp_at(long long seconds)
{
    const std::time_t at = static_cast<std::time_t>(seconds);
    struct tm local;
    localtime_r(&at, &local);
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d_%02d%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min);
    return text;
}

// A prune in the zone `zone` with the clock at the UTC moment `now`.
Outcome prune_in_zone(const std::string& profiles, const char* zone, long long now,
                      const std::vector<std::string>& stamps, const char* max_age)
{
    reset_fake_identity(profiles);
    setenv("TZ", zone, 1);
    tzset();
    fake_identity.clock_in_utc = true;
    fake_identity.utc_seconds = now;
    plant_layout(profiles + "/" + product + "/", archives_in("1002/", stamps));
    Outcome run = run_entry_captured(console_prune, "archive-user-db-prune",
                                     {"--keep", "100", "--max-age", max_age});
    setenv("TZ", "UTC", 1);
    tzset();
    return run;
}

// --max-age counts the time that passed, whatever the clock showed: across
// a change to daylight saving time and back, in zones north and south
// (where the spring change falls in October) and in UTC, archives made
// 59, 30 and 1 minutes short of DAYS x 24 hours before now stay, and those
// made 1 and 30 minutes beyond go. Counted in wall-clock minutes, the spring
// change made the first three go, an hour early, and the autumn change kept
// the last two an hour too long.
TEST(Prune, TheAgeRuleCountsTheTimeThatPassedAcrossDaylightSavingChanges)
{
    struct ZoneCase {
        const char* zone;
        long long now; // UTC
        int days;
    };
    const ZoneCase cases[] = {
        // Sydney's spring change, 2023-10-01, inside the 100 days.
        {"Australia/Sydney", utc_of(2024, 1, 5, 1, 0), 100},
        // Sydney's autumn change, 2024-04-07.
        {"Australia/Sydney", utc_of(2024, 4, 20, 12, 0), 30},
        {"Europe/Berlin", utc_of(2024, 4, 10, 12, 0), 30},
        {"Europe/Berlin", utc_of(2024, 11, 10, 12, 0), 30},
        {"America/New_York", utc_of(2024, 3, 20, 12, 0), 30},
        {"America/New_York", utc_of(2024, 11, 20, 12, 0), 30},
        {"UTC", utc_of(2024, 4, 10, 12, 0), 30},
        // A change of the standard offset itself: Moscow kept +4 all year
        // until 2014-10-26, then +3. Its archives of December 2014 read
        // with the year's first offset would be an hour older than they are.
        {"Europe/Moscow", utc_of(2015, 1, 10, 12, 0), 30},
        // And the other way: +3 until 2011-03-27, then +4 all year.
        {"Europe/Moscow", utc_of(2011, 4, 20, 12, 0), 30},
        {"Europe/Moscow", utc_of(2012, 1, 10, 12, 0), 30},
    };
    const int minutes_beyond[] = {-59, -30, -1, 0, 1, 30, 59};
    for (const ZoneCase& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.days));
        setenv("TZ", c.zone, 1);
        tzset();
        std::vector<std::string> stamps = {local_stamp_at(c.now - 24 * 60 * 60)};
        std::set<std::string> removed;
        for (int beyond : minutes_beyond) {
            const long long made = c.now - (static_cast<long long>(c.days) * 24 * 60 + beyond) * 60;
            stamps.push_back(local_stamp_at(made));
            if (beyond > 0)
                removed.insert("1002/user_" + stamps.back() + ".mdb");
        }
        TempFolder temp;
        const Outcome run =
            prune_in_zone(temp.path, c.zone, c.now, stamps, std::to_string(c.days).c_str());
        EXPECT_EQ(run.status, 0) << run.out;
        EXPECT_EQ(named_by(run.out, "removed: "), removed) << run.out;
    }
}

// A stamp in the hour the autumn change repeats counts as its later
// reading, and one in the hour the spring change skips as the latest it can
// mean: read otherwise, each would go up to an hour early.
TEST(Prune, TheAgeRuleReadsARepeatedOrSkippedHourAsLateAsItCanMean)
{
    struct HourCase {
        const char* what;
        const char* zone;
        const char* stamp;
        long long latest; // the UTC moment it counts as
    };
    const HourCase cases[] = {
        {"Berlin's repeated hour (02:30 CEST, then CET)", "Europe/Berlin", "20241027_0230",
         utc_of(2024, 10, 27, 1, 30)},
        {"Berlin's skipped hour (02:30 never shown)", "Europe/Berlin", "20240331_0230",
         utc_of(2024, 3, 31, 1, 30)},
        {"New York's repeated hour (01:30 EDT, then EST)", "America/New_York", "20241103_0130",
         utc_of(2024, 11, 3, 6, 30)},
        {"New York's skipped hour", "America/New_York", "20240310_0230",
         utc_of(2024, 3, 10, 7, 30)},
        {"Sydney's repeated hour (02:30 AEDT, then AEST)", "Australia/Sydney", "20240407_0230",
         utc_of(2024, 4, 6, 16, 30)},
        {"Sydney's skipped hour", "Australia/Sydney", "20231001_0230", utc_of(2023, 9, 30, 16, 30)},
    };
    for (const HourCase& c : cases) {
        SCOPED_TRACE(c.what);
        const long long day = 24 * 60 * 60;
        for (const long long past : {-30LL * 60, 0LL, 60LL}) {
            SCOPED_TRACE(past);
            const long long now = c.latest + day + past;
            setenv("TZ", c.zone, 1);
            tzset();
            const std::string newer = local_stamp_at(now - 60 * 60);
            TempFolder temp;
            const Outcome run = prune_in_zone(temp.path, c.zone, now, {c.stamp, newer}, "1");
            EXPECT_EQ(run.status, 0) << run.out;
            EXPECT_EQ(named_by(run.out, "removed: "),
                      past > 0 ? std::set<std::string>{"1002/user_" + std::string(c.stamp) + ".mdb"}
                               : std::set<std::string>{})
                << run.out;
        }
    }
}

// Without a calendar moment the age rule removes nothing; the count rule
// still holds.
TEST(Prune, AClockThatReadsNoDateRemovesNothingForAge)
{
    TempFolder temp;
    reset_fake_identity(temp.path);
    fake_identity.now = SYSTEMTIME{};
    plant_layout(temp.path + "/" + product + "/",
                 archives_in("1002/", {"20000101_0000", "20010101_0000", "20020101_0000"}));
    Outcome run = run_entry_captured(console_prune, "archive-user-db-prune",
                                     {"--keep", "2", "--max-age", "1"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(named_by(run.out, "removed: "), std::set<std::string>{"1002/user_20000101_0000.mdb"});
    EXPECT_NE(run.out.find("max age: not applied"), std::string::npos) << run.out;
}

// More names than 2,048 bytes hold, each escaped sixfold (DEL, a control
// character): the list ends at a whole name, and says how many it
// left out; the counts stay whole.
TEST(Prune, AJsonListIsCutAtAWholeNameAndSaysHowManyItLeftOut)
{
    TempFolder temp;
    reset_fake_identity(temp.path);
    std::vector<std::string> stamps;
    for (const char* month : {"01", "02"})
        for (int day = 1; day <= 28; day++)
            stamps.push_back(std::string("2024") + month + (day < 10 ? "0" : "") +
                             std::to_string(day) + "_0000");
    const std::string odd(20, '\x7f');
    plant_layout(temp.path + "/" + product + "/",
                 joined({archives_in(odd + "/", stamps), archives_in("1002/", stamps)}));
    JsonReports reports;
    const Outcome text =
        run_entry_captured(console_prune, "archive-user-db-prune", {"--keep", "1", "--dry-run"});
    const Outcome json = run_entry_captured(console_prune, "archive-user-db-prune",
                                            {"--keep", "1", "--dry-run", "--json"});
    EXPECT_EQ(named_by(text.out, "would remove: ").size(), 110u);
    add_json_case(reports, "cut", json_of_prune, text, json);
    EXPECT_EQ(judge_json_cases(reports, "utf-8"), "");
    EXPECT_GT(json.out.size(), 1900u);
    EXPECT_EQ(json.out.find("\"would_remove_left_out\":0"), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"removed\":110,"), std::string::npos) << json.out;
}

TEST(Prune, WithoutAProductFolderThereIsNothingToDo)
{
    TempFolder temp;
    reset_fake_identity(temp.path);
    Outcome run = run_entry_captured(console_prune, "archive-user-db-prune", {"--keep", "1"});
    EXPECT_EQ(run.status, 0);
    const std::string words =
        words_after(run_check_captured({}).out, "verdict: a run now would change nothing: ");
    EXPECT_EQ(words, "there is no product folder");
    EXPECT_EQ(run.out.compare(0, 17 + words.size() + 2, "nothing removed: " + words + " ("), 0)
        << run.out;
    EXPECT_NE(run.out.find("\nremoved 0 of 0 archives, 0 bytes freed\n"), std::string::npos);
}

} // namespace

namespace {

// The console program with standard output on a full disk: status 4, and
// why on standard error. The windowless one writes nothing and is not
// affected.
TEST(Prune, AReportThatCannotBeWrittenIsStatusFour)
{
    struct FullCase {
        std::vector<const char*> arguments;
        int (*entry)(int, const char* const*);
        int status;
    };
    const FullCase cases[] = {
        {{"--keep", "1"}, console_prune, 4},
        {{"--keep", "1", "--dry-run"}, console_prune, 4},
        {{"--help"}, console_prune, 4},
        {{"--version"}, console_prune, 4},
        {{"--keep", "1", "--json"}, console_prune, 4},
        {{"--keep", "1", "--dry-run", "--json"}, console_prune, 4},
        {{"--keep", "1"}, windowless_prune, 0},
        {{"--keep", "1", "--json"}, windowless_prune, 0},
    };
    for (const FullCase& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        TempFolder temp;
        reset_fake_identity(temp.path);
        plant_layout(temp.path + "/" + product + "/",
                     archives_in("1002/", {"20240101_0000", "20240102_0000"}));
        std::vector<const char*> argv = c.arguments;
        argv.insert(argv.begin(), "archive-user-db-prune");
        const std::string err_path = temp.path + "/err";
        fflush(stdout);
        fflush(stderr);
        const int saved_out = dup(1);
        const int saved_err = dup(2);
        const int full = open("/dev/full", O_WRONLY);
        const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(full, 1);
        dup2(err, 2);
        const int status = c.entry(static_cast<int>(argv.size()), argv.data());
        dup2(saved_out, 1);
        dup2(saved_err, 2);
        for (int descriptor : {saved_out, saved_err, full, err})
            close(descriptor);
        EXPECT_EQ(status, c.status);
        const std::string said = read_file(err_path);
        EXPECT_EQ(said.find("standard output could not be written") != std::string::npos,
                  c.status == 4)
            << said;
    }
}

} // namespace
