#include "shown_path.h"

#include <cstring>

#include "platform/platform.h"

static bool is_separator(char value)
{
    return value == '\\' || value == '/';
}

static bool begins_pair(bool is_second_byte, char value)
{
    return !is_second_byte && static_cast<unsigned char>(value) >= 0x80 &&
           IsDBCSLeadByteEx(CP_ACP, static_cast<BYTE>(value));
}

PathBuffer resolved_path(const PathBuffer& path, PathStyle style)
{
    // Windows hands a "\\?\" path to the file system without resolving it.
    if (style == windows_style && std::strncmp(path.text, "\\\\?\\", 4) == 0)
        return path;
    const char separator = style == windows_style ? '\\' : '/';
    PathBuffer shown;
    clear_path_buffer(shown);
    std::size_t length = 0;
    bool is_second_byte = false;
    bool after_separator = false;
    for (std::size_t i = 0; i + 1 < sizeof path.text && path.text[i] != '\0'; i++) {
        const char value = path.text[i];
        const bool separates = !is_second_byte && is_separator(value);
        is_second_byte = begins_pair(is_second_byte, value);
        if (!separates) {
            shown.text[length++] = value;
            after_separator = false;
            continue;
        }
        const bool unc_pair = style == windows_style && length == 1;
        if (after_separator && !unc_pair)
            continue;
        shown.text[length++] = separator;
        after_separator = true;
    }
    return shown;
}

// The style of the paths the build's platform answers.
#ifdef _WIN32
static const PathStyle native_style = windows_style;
#else
static const PathStyle native_style = host_style;
#endif

PathBuffer shown_path(const PathBuffer& path)
{
    return resolved_path(path, native_style);
}

PathBuffer resolved_folder(const PathBuffer& path, PathStyle style)
{
    PathBuffer folder = resolved_path(path, style);
    // By character: whether the last is a separator, and whether the one
    // before it (or none) makes that separator a root's.
    bool is_second_byte = false;
    bool ends_in_separator = false;
    bool before_is_root = true;
    bool last_is_root = true;
    std::size_t length = 0;
    for (; length + 1 < sizeof folder.text && folder.text[length] != '\0'; length++) {
        const char value = folder.text[length];
        const bool continues = is_second_byte;
        is_second_byte = begins_pair(is_second_byte, value);
        if (continues)
            continue;
        before_is_root = last_is_root;
        ends_in_separator = is_separator(value);
        last_is_root = ends_in_separator || value == ':';
    }
    if (ends_in_separator && !before_is_root)
        folder.text[length - 1] = '\0';
    return folder;
}

PathBuffer shown_folder(const PathBuffer& path)
{
    return resolved_folder(path, native_style);
}

const char* archive_file_name(const PathBuffer& archive_path)
{
    const char* slash = std::strrchr(archive_path.text, '\\');
    return slash != nullptr ? slash + 1 : archive_path.text;
}
