#include "archive_stamp.h"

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
