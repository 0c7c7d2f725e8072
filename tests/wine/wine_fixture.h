// The throwaway Wine prefix the Windows suites share, and the case fixture:
// plant folders and files, run the check and a program as a user of the
// case's own, compare every planted tree afterwards.
#ifndef TESTS_WINE_WINE_FIXTURE_H
#define TESTS_WINE_WINE_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "archive_stamp.h"
#include "spawn.h"
#include "temp_folder.h"

inline const std::string tool = ARCHIVE_WINDOWS_EXE;
inline const std::string windowless_tool = ARCHIVE_WINDOWS_TWIN_EXE;
inline const std::string check_tool = ARCHIVE_WINDOWS_CHECK_EXE;
inline const std::string helpers = ARCHIVE_WINDOWS_HELPERS;
inline const std::string wine = WINE_LOADER;
inline const std::string wineserver = WINE_SERVER;

inline const std::string product = "/Application Data/Orvel/Tessaquorin";

// One prefix for the whole suite: making it is the slow part.
struct WinePrefix {
    TempFolder folder;
    std::string prefix;
    std::string drive_c;
};

inline WinePrefix* wine_prefix = nullptr;

// Wine takes the user name from USER.
inline Outcome spawn(const std::vector<std::string>& command, const std::string& user)
{
    setenv("USER", user.c_str(), 1);
    return spawn_command(command);
}

inline Outcome run_under_wine(std::vector<std::string> command, const std::string& user)
{
    command.insert(command.begin(), wine);
    return spawn(command, user);
}

class WineEnvironment : public testing::Environment {
  public:
    void SetUp() override
    {
        ASSERT_TRUE(exists(tool)) << tool << " is missing: build the windows preset first";
        wine_prefix = new WinePrefix;
        wine_prefix->prefix = wine_prefix->folder.path + "/prefix";
        wine_prefix->drive_c = wine_prefix->prefix + "/drive_c";
        // Wine links the profile's shell folders to HOME: keep that in here too.
        const std::string home = wine_prefix->folder.path + "/home";
        make_folders(home);
        setenv("HOME", home.c_str(), 1);
        // And the server's socket folder, which Wine makes in TMPDIR.
        const std::string tmp = wine_prefix->folder.path + "/tmp";
        make_folders(tmp);
        setenv("TMPDIR", tmp.c_str(), 1);
        setenv("WINEPREFIX", wine_prefix->prefix.c_str(), 1);
        setenv("WINEDEBUG", "-all", 1);
        setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");

        // A server that stays up spares every run the start of a new one.
        make_folders(wine_prefix->prefix);
        Outcome server = spawn({wineserver, "--persistent"}, "root");
        ASSERT_EQ(server.status, 0) << server.err;
        Outcome boot = run_under_wine({"wineboot", "--init"}, "root");
        ASSERT_EQ(boot.status, 0) << boot.err;
    }

    void TearDown() override
    {
        spawn({wineserver, "--kill"}, "root");
        delete wine_prefix;
        wine_prefix = nullptr;
    }
};

inline std::string stamp_of(std::time_t moment)
{
    return archive_stamp_of(moment);
}

enum PlantKind { file, folder, hidden_folder, system_folder };

struct Planted {
    std::string path; // below drive_c/users
    PlantKind kind;
    std::string bytes;
};

// The part of a planted path up to its "Application Data" folder: where a
// run's outcome is read, and what a case removes when it is done.
inline std::string application_data_of(const std::string& path)
{
    const std::string folder = "Application Data";
    std::size_t at = path.find(folder);
    while (at != std::string::npos && at != 0 && path[at - 1] != '/')
        at = path.find(folder, at + 1);
    if (at == std::string::npos)
        return path.substr(0, path.rfind('/'));
    return path.substr(0, at + folder.size());
}

inline std::set<std::string> watched_roots(const std::vector<Planted>& planted)
{
    std::set<std::string> roots;
    for (const Planted& p : planted)
        roots.insert(application_data_of(p.path));
    return roots;
}

typedef std::map<std::string, std::string> Tree;

inline Tree snapshot(const std::string& users, const std::set<std::string>& roots)
{
    Tree whole;
    for (const std::string& root : roots) {
        for (const auto& entry : snapshot_tree(users + "/" + root))
            whole[root + "/" + entry.first] = entry.second;
    }
    return whole;
}

inline std::string windows_path_of(const std::string& below_users)
{
    std::string path = "C:\\users\\" + below_users;
    for (char& c : path)
        c = c == '/' ? '\\' : c;
    return path;
}

struct WineCase {
    const char* what;
    std::string user;
    std::vector<Planted> planted;
    std::string archived; // below drive_c/users; its archive lies beside it
    int check_status;     // what the check, run first, answers
    std::vector<std::string> arguments = {};
    std::string held_open = {};    // held by another process during the run
    std::string report_holds = {}; // bytes the check's report must hold
};

class WineEndToEnd : public testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_NE(wine_prefix, nullptr);
        users = wine_prefix->drive_c + "/users";
    }

    void TearDown() override { remove_planted(); }

    // Leaves the shared prefix as it found it, whatever a case planted.
    void remove_planted()
    {
        for (const std::string& root : planted_roots)
            spawn({"/bin/rm", "-rf", users + "/" + root}, "root");
        planted_roots.clear();
    }

    void plant(const std::vector<Planted>& planted)
    {
        for (const Planted& p : planted) {
            planted_roots.insert(application_data_of(p.path));
            std::string path = users + "/" + p.path;
            if (p.kind == file) {
                make_folders(path.substr(0, path.rfind('/')));
                write_file(path, p.bytes);
                continue;
            }
            make_folders(path);
            if (p.kind == folder)
                continue;
            Outcome set = run_under_wine({helpers + "/set_attributes.exe", windows_path_of(p.path),
                                          p.kind == hidden_folder ? "hidden" : "system"},
                                         "root");
            ASSERT_EQ(set.status, 0) << set.err;
        }
    }

    // Runs `program` as the case's user, under the case's held-open file.
    static Outcome run_as_case(const WineCase& c, const std::string& program,
                               const std::vector<std::string>& arguments)
    {
        std::vector<std::string> command = {program};
        if (!c.held_open.empty())
            command = {helpers + "/hold_open.exe", windows_path_of(c.held_open), program};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return run_under_wine(command, c.user);
    }

    // The case with each shipped form of the tool: the console program and
    // its windowless twin.
    void check(const WineCase& c)
    {
        for (const std::string& program : {tool, windowless_tool}) {
            SCOPED_TRACE(program);
            remove_planted();
            check_with(c, program);
        }
    }

    // Runs the check, then `program`, as `c.user`: the check must change
    // nothing and predict the program's outcome, which must be the case's.
    void check_with(const WineCase& c, const std::string& program)
    {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.check_status == 0, !c.archived.empty()) << "the case contradicts itself";
        plant(c.planted);
        Tree before = snapshot(users, watched_roots(c.planted));

        Outcome report = run_as_case(c, check_tool, {});
        EXPECT_EQ(report.status, c.check_status) << report.out;
        EXPECT_EQ(report.err, "");
        EXPECT_NE(report.out.find("\nverdict: "), std::string::npos) << report.out;
        if (!c.report_holds.empty()) {
            EXPECT_NE(report.out.find(c.report_holds), std::string::npos) << report.out;
        }
        ASSERT_EQ(snapshot(users, watched_roots(c.planted)), before)
            << "the check changed something";

        std::time_t started = std::time(nullptr);
        Outcome outcome = run_as_case(c, program, c.arguments);
        std::time_t ended = std::time(nullptr);

        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, "");

        Tree after = snapshot(users, watched_roots(c.planted));
        if (c.archived.empty()) {
            EXPECT_EQ(after, before) << "the run changed something";
            return;
        }
        ASSERT_EQ(before.count(c.archived), 1u);
        const std::string base = c.archived.substr(0, c.archived.size() - 4);
        bool matched = false;
        for (std::time_t moment : {started, ended}) {
            Tree expected = before;
            expected.erase(c.archived);
            expected[base + "_" + stamp_of(moment) + ".mdb"] = before[c.archived];
            matched = matched || after == expected;
        }
        EXPECT_TRUE(matched) << "not archived as expected; now holds:\n" << describe(after);
    }

    static std::string describe(const Tree& tree)
    {
        std::string text;
        for (const auto& entry : tree)
            text += "  " + entry.first + "\n";
        return text;
    }

    std::string users;
    std::set<std::string> planted_roots;
};

// A user of its own per case keeps one case's files out of another's way.
inline std::string in_product(const std::string& user, const std::string& rest)
{
    return user + product + "/" + rest;
}

// A path of the Linux side as Wine's Z: drive names it.
inline std::string z_drive_path_of(const std::string& path)
{
    std::string windows = "Z:" + path;
    for (char& c : windows)
        c = c == '/' ? '\\' : c;
    return windows;
}

inline const std::string deploy = ARCHIVE_DEPLOY_DIR;

inline void restart_wine_server()
{
    spawn({wineserver, "--kill"}, "root");
    ASSERT_EQ(spawn({wineserver, "--persistent"}, "root").status, 0);
}

// Whether a logon of `user` archives the planted database `db` (below
// drive_c/users): wineboot runs the machine's Run entries, as Windows does
// at logon, on a fresh server.
inline bool logon_archives(const std::string& users, const std::string& db, const std::string& user)
{
    restart_wine_server();
    std::time_t started = std::time(nullptr);
    Outcome boot = run_under_wine({"wineboot"}, user);
    EXPECT_EQ(boot.status, 0) << boot.err;
    bool gone = false;
    for (int waited = 0; waited < 100 && !gone; waited++) {
        gone = !exists(users + "/" + db);
        usleep(100 * 1000);
    }
    std::time_t ended = std::time(nullptr);
    const std::string base = users + "/" + db.substr(0, db.size() - 4);
    return gone && (exists(base + "_" + stamp_of(started) + ".mdb") ||
                    exists(base + "_" + stamp_of(ended) + ".mdb"));
}

#endif
