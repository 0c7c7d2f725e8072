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
    bool gone = false;
    for (int waited = 0; waited < 100 && !gone; waited++) {
        gone = !exists(users + "/" + db);
        usleep(100 * 1000);
    }
    const std::string ended = stamp_now();
    const std::string base = users + "/" + db.substr(0, db.size() - 4);
    return gone && (exists(base + "_" + started + ".mdb") || exists(base + "_" + ended + ".mdb"));
}

#endif
