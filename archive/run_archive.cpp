#include "run_archive.h"

#include "../platform/platform.h"
#include "archive_paths.h"
#include "path_buffer.h"
#include "select_data_subfolder.h"

// The answer of an identity query, or false. An empty or unterminated answer
// counts as none: an empty component would point the paths at another folder
// (the drive root, or the profiles directory itself).
static bool answer_is_usable(BOOL succeeded, const PathBuffer& answer, DWORD room)
{
    if (!succeeded)
        return false;
    if (answer.text[0] == '\0')
        return false;
    for (DWORD i = 0; i < room; i++) {
        if (answer.text[i] == '\0')
            return true;
    }
    return false;
}

typedef BOOL(WINAPI* IdentityQuery)(char* buffer, DWORD* size);

// The buffer's room is 127, one less than its size.
static bool query_identity(IdentityQuery query, PathBuffer& answer)
{
    const DWORD room = sizeof answer.text - 1;
    DWORD size = room;
    clear_path_buffer(answer);
    BOOL succeeded = query(answer.text, &size);
    return answer_is_usable(succeeded, answer, room);
}

static void read_local_stamp(LocalStamp& stamp)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    stamp.year = now.wYear;
    stamp.month = now.wMonth;
    stamp.day = now.wDay;
    stamp.hour = now.wHour;
    stamp.minute = now.wMinute;
}

std::int32_t run_archive()
{
    PathBuffer profiles_directory;
    PathBuffer user_name;
    PathBuffer search_pattern;
    PathBuffer subfolder_name;
    PathBuffer database_path;
    PathBuffer archive_path;
    LocalStamp stamp;

    if (!query_identity(GetProfilesDirectoryA, profiles_directory))
        return 0;
    if (!query_identity(GetUserNameA, user_name))
        return 0;
    if (!compose_search_pattern(profiles_directory, user_name, search_pattern))
        return 0;
    if (!select_data_subfolder(search_pattern, subfolder_name))
        return 0;
    if (!compose_database_path(profiles_directory, user_name, subfolder_name, database_path))
        return 0;

    // Read now, so the name records when the rename was prepared.
    read_local_stamp(stamp);
    if (!compose_archive_path(database_path, stamp, archive_path))
        return 0;

    // Refused when there is no database or the name is taken: either way
    // nothing changes and there is nothing to report.
    MoveFileA(database_path.text, archive_path.text);
    return 0;
}
