// The case fixture of the Wine suites: plant folders and files for a user of
// the case's own, run the check and then a program as that user, compare
// every planted tree afterwards.
#ifndef TESTS_WINE_WINE_CASE_H
#define TESTS_WINE_WINE_CASE_H

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "archive_stamp.h"
#include "check_then_run.h"
#include "wine_prefix.h"

inline const std::string product = "/Application Data/Orvel/Tessaquorin";

// The check as `user`, run again where Wine's loader failed it, three times
// at most: not started (status 1, silent, where the check always writes its
// report) or failed as it ended (loader_asserted, status 127, the report
// perhaps written whole). The check changes nothing, so a second run is
// the first one's equal.
inline Outcome run_check_under_wine(const std::vector<std::string>& arguments,
                                    const std::string& user)
{
    std::vector<std::string> command = {check_tool};
    command.insert(command.end(), arguments.begin(), arguments.end());
    Outcome run = run_under_wine(command, user);
    for (int attempt = 1; attempt < 3 && (was_not_started(run) || loader_asserted(run));
         attempt++) {
        std::printf("the check ended with status %d, failed by Wine's loader: run again\n",
                    run.status);
        run = run_under_wine(command, user);
    }
    return run;
}

// A user of its own per case keeps one case's files out of another's way.
inline std::string in_product(const std::string& user, const std::string& rest)
{
    return user + product + "/" + rest;
}

enum PlantKind { file, folder, hidden_folder, system_folder };

struct Planted {
    std::string path;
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

inline Tree snapshot(const std::string& users, const std::set<std::string>& roots)
{
    Tree whole;
    for (const std::string& root : roots) {
        for (const auto& entry : snapshot_tree(users + "/" + root))
            whole[root + "/" + entry.first] = entry.second;
    }
    return whole;
}

struct WineCase {
    const char* what;
    std::string user;
    std::vector<Planted> planted; // below the user's product folder
    std::string archived;         // below the product folder; its archive lies beside it
    int check_status;             // what the check, run first, answers
    std::vector<std::string> arguments = {};
    std::string held_open = {};    // below the product folder; held by another process
    std::string report_holds = {}; // bytes the check's report must hold
    std::vector<Planted> planted_elsewhere = {}; // below drive_c/users
    bool held_sharing_delete = false;            // held with delete access and every sharing
};

// A data subfolder holding a database of its own.
inline Planted database_in(const std::string& folder)
{
    return {folder + "/user.mdb", file, "the database of " + folder};
}

// A case in which `last` is archived: its name, as the check reports it
// redirected, is `ansi`, the code page's bytes.
inline WineCase archives(const char* what, const std::string& user, const std::string& lesser,
                         const std::string& last, const std::string& ansi)
{
    return {what, user, {database_in(lesser), database_in(last)}, last + "/user.mdb", 0,
            {},   {},   "\ndata subfolder: " + ansi + "\r\n"};
}

// A case in which the run stops with nothing changed, the check saying why.
inline WineCase stops(const char* what, const std::string& user, const std::string& lesser,
                      const std::string& last, const std::string& reason)
{
    return {what, user, {database_in(lesser), database_in(last)}, "", 2, {}, {}, reason};
}

inline const std::string stop_words = "\nverdict: a run now would stop before renaming: ";
inline const std::string unaddressable =
    stop_words + "the data subfolder that sorts last has a name";
inline const std::string ambiguous =
    stop_words + "another entry of the product folder has the same name";
inline const std::string misaddressed =
    stop_words + "the data subfolder that sorts last, looked up by the name it is listed under";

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

    // Plants each entry, its path below drive_c/users.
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

    // Every entry of the case, its path below drive_c/users.
    static std::vector<Planted> planted_of(const WineCase& c)
    {
        std::vector<Planted> all = c.planted_elsewhere;
        for (Planted p : c.planted) {
            p.path = in_product(c.user, p.path);
            all.push_back(p);
        }
        return all;
    }

    // Runs `program` as the case's user, under the case's held-open file.
    static Outcome run_as_case(const WineCase& c, const std::string& program,
                               const std::vector<std::string>& arguments)
    {
        std::vector<std::string> command = {program};
        if (!c.held_open.empty() && c.held_sharing_delete)
            command = {helpers + "/hold_open.exe", "--sharing-delete",
                       windows_path_of(in_product(c.user, c.held_open)), program};
        else if (!c.held_open.empty())
            command = {helpers + "/hold_open.exe", windows_path_of(in_product(c.user, c.held_open)),
                       program};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return run_under_wine(command, c.user);
    }

    // The case with each shipped form of the tool: the console program and
    // its windowless twin.
    void check_then_run_each_form(const WineCase& c)
    {
        for (const std::string& program : {tool, windowless_tool}) {
            SCOPED_TRACE(program);
            check_then_run_program(c, program);
        }
    }

    // Runs the check, then `program`, as `c.user`: the check must change
    // nothing and predict the program's outcome, which must be the case's.
    void check_then_run_program(const WineCase& c, const std::string& program)
    {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.check_status == 0, !c.archived.empty()) << "the case contradicts itself";
        const std::vector<Planted> planted = planted_of(c);
        const std::set<std::string> roots = watched_roots(planted);
        const CheckThenRun ran = check_then_run(
            {[&] {
                 remove_planted();
                 plant(planted);
             },
             [&] { return snapshot(users, roots); }, [&] { return run_as_case(c, check_tool, {}); },
             [&] { return run_as_case(c, program, c.arguments); }, stamp_now});
        EXPECT_EQ(disagreements(ran), "") << ran.check.out;
        EXPECT_EQ(ran.check.status, c.check_status) << ran.check.out;
        if (!c.report_holds.empty()) {
            EXPECT_NE(ran.check.out.find(c.report_holds), std::string::npos) << ran.check.out;
        }
        EXPECT_EQ(ran.renamed, c.archived.empty() ? "" : in_product(c.user, c.archived))
            << "now holds:\n"
            << describe_tree(ran.after);
    }

    std::string users;
    std::set<std::string> planted_roots;
};

// The AppData shell folder of root, the user whose profile every program
// of the suites' prefix has, as HKCU's "User Shell Folders" holds it.
inline void set_app_data(const std::string& value)
{
    const Outcome set = run_started_under_wine(
        {"reg", "add",
         "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders", "/v",
         "AppData", "/t", "REG_EXPAND_SZ", "/d", value, "/f"},
        "root");
    ASSERT_EQ(set.status, 0) << set.out << set.err;
}

// Wine's own AppData put back when a test that moved it ends, whatever
// happens.
struct AppDataRestored {
    AppDataRestored() = default;
    AppDataRestored(const AppDataRestored&) = delete;
    AppDataRestored& operator=(const AppDataRestored&) = delete;
    ~AppDataRestored() { set_app_data("%USERPROFILE%\\AppData\\Roaming"); }
};

// The check's text and JSON reports for `user`, of one minute: the text
// ends 0 and says that the application data is elsewhere, in `shown`,
// exactly where `shown` is not empty.
inline void check_app_data_reports(const std::string& user, const std::string& shown, Outcome& text,
                                   Outcome& json)
{
    ASSERT_TRUE(in_one_minute([&](const std::string&) {
        text = run_check_under_wine({}, user);
        json = run_check_under_wine({"--json"}, user);
    })) << "every attempt straddled a minute";
    EXPECT_EQ(text.status, 0) << text.out << text.err;
    const std::string line = "\r\napplication data elsewhere: Windows keeps this account's "
                             "roaming application data in " +
                             shown + "; a run looks in C:\\users\\root\\Application Data\r\n";
    EXPECT_EQ(text.out.find(line) != std::string::npos, !shown.empty()) << text.out;
    EXPECT_EQ(text.out.find("elsewhere") != std::string::npos, !shown.empty()) << text.out;
}

#endif
