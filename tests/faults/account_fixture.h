// The fixture of the suites that run the shipped host programs as an account
// whose home lies in a temporary folder. Each run happens in a mount
// namespace of its own in which a copy of the password database, with that
// account, is mounted over /etc/passwd: nothing outside the temporary folder
// is touched, the real profile least of all.
#ifndef TESTS_FAULTS_ACCOUNT_FIXTURE_H
#define TESTS_FAULTS_ACCOUNT_FIXTURE_H

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "archive_stamp.h"
#include "check_then_run.h"
#include "spawn.h"
#include "temp_folder.h"

inline const std::string built_tool = ARCHIVE_HOST_TOOL;
inline const std::string built_check_tool = ARCHIVE_HOST_CHECK;
inline const std::string strace = STRACE_PROGRAM;

inline const std::string product_below_home = "Application Data/Orvel/Tessaquorin";
inline const uid_t unprivileged_uid = 54321;

// `text` as one word of a POSIX shell.
inline std::string shell_quoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// A profiles folder with two accounts: root, as whom the runs go, and an
// unprivileged one for what root's rights would hide.
class HostFaults : public testing::Test {
  protected:
    void SetUp() override
    {
        if (geteuid() != 0)
            GTEST_SKIP() << "needs root, for a mount namespace of its own";
        Outcome probe = spawn_command({"unshare", "-m", "true"});
        if (probe.status != 0)
            GTEST_SKIP() << "no mount namespace here: " << probe.err;
        ASSERT_EQ(chmod(temp.path.c_str(), 0755), 0);
        // The build folder may be closed to the unprivileged account: run
        // copies of the shipped programs from a folder it can reach.
        tool = temp.path + "/archive-user-db";
        check_tool = temp.path + "/archive-user-db-check";
        ASSERT_EQ(spawn_command({"cp", built_tool, tool}).status, 0);
        ASSERT_EQ(spawn_command({"cp", built_check_tool, check_tool}).status, 0);
        profiles = temp.path + "/profiles";
        make_folders(profiles);
        write_passwd();
    }

    void write_passwd()
    {
        std::ifstream real("/etc/passwd");
        std::ostringstream copy;
        for (std::string line; std::getline(real, line);) {
            if (line.compare(0, 5, "root:") == 0)
                line = "root:x:0:0:root:" + profiles + "/root:/bin/sh";
            copy << line << "\n";
        }
        copy << "alice:x:" << unprivileged_uid << ":" << unprivileged_uid << "::" << profiles
             << "/alice:/bin/sh\n";
        passwd = temp.path + "/passwd";
        write_file(passwd, copy.str());
    }

    std::string product_of(const std::string& user) const
    {
        return profiles + "/" + user + "/" + product_below_home;
    }

    // `program` as `user`, with `strace_arguments` in front when given, after
    // `setup`: shell commands run as root in the namespace (mounts,
    // redirections), each followed by "&&".
    Outcome run(const std::string& program, const std::vector<std::string>& strace_arguments,
                const std::string& user = "root", const std::string& setup = "",
                const std::vector<std::string>& arguments = {}) const
    {
        std::vector<std::string> command = {
            "unshare", "-m", "--",
            "/bin/sh", "-c", "mount --bind \"$0\" /etc/passwd && " + setup + " exec \"$@\"",
            passwd};
        if (user != "root") {
            const std::string id = uids.at(user);
            for (const std::string& word :
                 {std::string("setpriv"), std::string("--reuid"), id, std::string("--regid"), id,
                  std::string("--clear-groups")})
                command.push_back(word);
        }
        if (!strace_arguments.empty()) {
            for (const char* word : {"-f", "-qq", "-o", "/dev/null"})
                command.push_back(word);
            command.insert(command.end() - 4, strace);
            command.insert(command.end(), strace_arguments.begin(), strace_arguments.end());
        }
        command.push_back(program);
        command.insert(command.end(), arguments.begin(), arguments.end());
        if (!on_terminal)
            return spawn_command(command);
        // script(1) gives the run a pseudo-terminal as its standard output.
        std::string line;
        for (const std::string& word : command)
            line += (line.empty() ? "" : " ") + shell_quoted(word);
        return spawn_command({"script", "-qec", line, "/dev/null"});
    }

    void plant(const std::string& path, const std::string& bytes) { plant_file(path, bytes); }

    Tree tree() const { return snapshot_tree(profiles); }

    TempFolder temp;
    std::map<std::string, std::string> uids = {{"alice", std::to_string(unprivileged_uid)}};
    bool on_terminal = false;
    std::string tool;
    std::string check_tool;
    std::string profiles;
    std::string passwd;
};

#endif
