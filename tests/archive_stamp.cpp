#include "archive_stamp.h"

#include <gtest/gtest.h>

#include <cstdio>

std::string archive_stamp_of(std::time_t moment)
{
    struct tm local;
    localtime_r(&moment, &local);
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d_%02d%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min);
    return text;
}

std::string stamp_now()
{
    return archive_stamp_of(std::time(nullptr));
}

bool in_one_minute(const std::function<void(const std::string& stamp)>& steps)
{
    for (int attempt = 0; attempt < 3; attempt++) {
        const std::string stamp = stamp_now();
        steps(stamp);
        if (testing::Test::HasFatalFailure())
            return false;
        if (stamp_now() == stamp)
            return true;
        std::printf("the minute turned after %s while the programs ran: run again\n",
                    stamp.c_str());
    }
    return false;
}
