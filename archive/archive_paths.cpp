#include "archive_paths.h"

#include <cstdio>

#include "../platform/platform.h"
#include "common/archive_name.h"

// A formatted write that fits whole, or leaves the buffer cleared. Both a
// negative answer and one of the buffer's size or more mean it did not fit.
static bool fits_whole(int written, PathBuffer& result)
{
    if (written >= 0 && static_cast<std::size_t>(written) < sizeof result.text)
        return true;
    clear_path_buffer(result);
    return false;
}

// `folder`, a backslash and `name` in `result`, whole or cleared.
static bool joined(const char* folder, const char* name, PathBuffer& result)
{
    return join_path(folder, '\\', name, result.text, sizeof result.text);
}

// Each step is shorter than the whole: the whole fits exactly when every
// step does.
bool compose_product_folder(const PathBuffer& profiles_directory, const PathBuffer& user_name,
                            PathBuffer& result)
{
    clear_path_buffer(result);
    PathBuffer profile;
    return joined(profiles_directory.text, user_name.text, profile) &&
           joined(profile.text, "Application Data\\Orvel\\Tessaquorin", result);
}

bool compose_search_pattern(const PathBuffer& folder, PathBuffer& result)
{
    return joined(folder.text, "*", result);
}

bool compose_data_folder(const PathBuffer& product_folder, const PathBuffer& subfolder_name,
                         PathBuffer& result)
{
    if (subfolder_name.text[0] == '\0') {
        result = product_folder;
        return true;
    }
    return joined(product_folder.text, subfolder_name.text, result);
}

bool compose_database_path(const PathBuffer& product_folder, const PathBuffer& subfolder_name,
                           PathBuffer& result)
{
    clear_path_buffer(result);
    PathBuffer folder;
    return joined(product_folder.text, subfolder_name.text, folder) &&
           joined(folder.text, "user.mdb", result);
}

bool compose_entry_path(const PathBuffer& search_pattern, const char* name, PathBuffer& result)
{
    clear_path_buffer(result);
    const int folder_length = lstrlenA(search_pattern.text) - 1;
    if (folder_length < 0 || search_pattern.text[folder_length] != '*')
        return false;
    int written = std::snprintf(result.text, sizeof result.text, "%.*s%s", folder_length,
                                search_pattern.text, name);
    return fits_whole(written, result);
}

bool compose_archive_path(const PathBuffer& database_path, const LocalStamp& stamp,
                          PathBuffer& result)
{
    clear_path_buffer(result);

    // Drop exactly the four characters of the extension, whatever they are.
    int length = lstrlenA(database_path.text);
    if (length < 4 || static_cast<std::size_t>(length) >= sizeof database_path.text)
        return false;

    char name[archive_name_length + 1];
    if (!write_archive_name(stamp, name))
        return false;
    int written = std::snprintf(result.text, sizeof result.text, "%.*s%s", length - 4,
                                database_path.text, name + archive_name_stem_length);
    return fits_whole(written, result);
}
