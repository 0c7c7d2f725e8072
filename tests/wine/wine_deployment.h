// The deployment files and what a logon under Wine makes of them.
#ifndef TESTS_WINE_WINE_DEPLOYMENT_H
#define TESTS_WINE_WINE_DEPLOYMENT_H

#include <unistd.h>

#include <string>

#include "archive_stamp.h"
#include "wine_case.h"

inline const std::string deploy = ARCHIVE_DEPLOY_DIR;

// Whether a logon of `user` archives the planted database `db` (below
// drive_c/users): wineboot runs the machine's Run entries, as Windows does
// at logon, on a fresh server.
inline bool logon_archives(const std::string& users, const std::string& db, const std::string& user)
{
    restart_wine_server();
    const std::string started = stamp_now();
    Outcome boot = run_under_wine({"wineboot"}, user);
    EXPECT_EQ(boot.status, 0) << boot.err;
    const bool gone = waited_for([&] { return !exists(users + "/" + db); });
    const std::string ended = stamp_now();
    const std::string base = users + "/" + db.substr(0, db.size() - 4);
    return gone && (exists(base + "_" + started + ".mdb") || exists(base + "_" + ended + ".mdb"));
}

// Starts Wine's task scheduler on a fresh server. A prefix that is still
// settling after its creation holds the service database locked, so the
// start is tried a few times; true once the service runs.
inline bool start_task_scheduler()
{
    restart_wine_server();
    Outcome service;
    for (int attempt = 0; attempt < 5; attempt++) {
        service = run_under_wine({"net", "start", "schedule"}, "root");
        if (service.status == 0 || service.out.find("already") != std::string::npos)
            return true;
        sleep(2);
    }
    ADD_FAILURE() << "the task scheduler did not start: " << service.out << service.err;
    return false;
}

// A task definition of deploy/ as text: UTF-16 with its byte order mark, as
// Task Scheduler expects, each character beyond ASCII read as '?'.
inline std::string task_definition_text(const std::string& name)
{
    const std::string definition = read_file(deploy + "/" + name);
    EXPECT_EQ(definition.substr(0, 2), "\xff\xfe") << name << " has no UTF-16 byte order mark";
    std::string text;
    for (std::size_t i = 2; i + 1 < definition.size(); i += 2)
        text += definition[i + 1] == '\0' ? definition[i] : '?';
    return text;
}

#endif
