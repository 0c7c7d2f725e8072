// The throwaway Wine prefix the Windows suites share, its server, the
// shipped programs and the paths by which the Windows side names things.
#ifndef TESTS_WINE_WINE_PREFIX_H
#define TESTS_WINE_WINE_PREFIX_H

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "spawn.h"
#include "temp_folder.h"

inline const std::string tool = ARCHIVE_WINDOWS_EXE;
inline const std::string windowless_tool = ARCHIVE_WINDOWS_TWIN_EXE;
inline const std::string check_tool = ARCHIVE_WINDOWS_CHECK_EXE;
inline const std::string helpers = ARCHIVE_WINDOWS_HELPERS;
inline const std::string wine = WINE_LOADER;
inline const std::string wineserver = WINE_SERVER;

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

// Under load, Wine now and then ends a program it could not start with
// status 1, having run none of it: with no output, or with its own word
// that the start failed ("ShellExecuteEx failed: Internal error."). For a
// program that never ends so itself (the tool, which always ends 0; the
// prune, whose statuses are 0 and 2 to 5; the mover, which ends with its
// program's or with 90 to 92, and says its moves; msiexec, whose are
// Windows Installer's; reg, which says why it failed), such a run is tried
// again, a moment later.
inline bool was_not_started(const Outcome& run)
{
    const std::string said = run.out + run.err;
    return run.status == 1 &&
           (said.empty() || said.find("ShellExecuteEx failed") != std::string::npos);
}

inline Outcome run_started_under_wine(const std::vector<std::string>& command,
                                      const std::string& user)
{
    Outcome run = run_under_wine(command, user);
    for (int attempt = 1; attempt < 4 && was_not_started(run); attempt++) {
        sleep(1);
        run = run_under_wine(command, user);
    }
    return run;
}

// Waits for `done` after a start that Wine does not wait for (wineboot
// starts the Run entries and returns; a helper signals from a thread of
// ours): a minute at most, which a loaded machine never needs and a hang
// ends. True once `done`.
inline bool waited_for(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool is_done = done();
    while (!is_done && std::chrono::steady_clock::now() < deadline) {
        usleep(50 * 1000);
        is_done = done();
    }
    return is_done;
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

inline void restart_wine_server()
{
    spawn({wineserver, "--kill"}, "root");
    ASSERT_EQ(spawn({wineserver, "--persistent"}, "root").status, 0);
}

// `path`, whose folders a slash separates, as the Windows path below `root`.
inline std::string windows_path_below(const std::string& root, const std::string& path)
{
    std::string windows = root + path;
    for (char& c : windows)
        c = c == '/' ? '\\' : c;
    return windows;
}

// A path below drive_c/users as the Windows side names it.
inline std::string windows_path_of(const std::string& below_users)
{
    return windows_path_below("C:\\users\\", below_users);
}

// A path of the Linux side as Wine's Z: drive names it.
inline std::string z_drive_path_of(const std::string& path)
{
    return windows_path_below("Z:", path);
}

#endif
