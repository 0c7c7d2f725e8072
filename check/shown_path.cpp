#include "shown_path.h"

#include <cstring>
#include <iterator>
#include <type_traits>

#include "platform/platform.h"

// Written once for both kinds of text: ANSI bytes, read by character in
// the ANSI code page, and wide text, every unit of which is one.
static bool is_separator(unsigned value)
{
    return value == '\\' || value == '/';
}

static bool begins_pair(bool is_second_byte, char value)
{
    return !is_second_byte && static_cast<unsigned char>(value) >= 0x80 &&
           IsDBCSLeadByteEx(CP_ACP, static_cast<BYTE>(value));
}

static bool begins_pair(bool, WCHAR)
{
    return false;
}

static unsigned unit_of(char value)
{
    return static_cast<unsigned char>(value);
}

static unsigned unit_of(WCHAR value)
{
    return value;
}

template <class Path>
static Path resolved(const Path& path, PathStyle style)
{
    // Windows hands a "\\?\" path to the file system without resolving it.
    const auto& text = path.text;
    if (style == windows_style && unit_of(text[0]) == '\\' && unit_of(text[1]) == '\\' &&
        unit_of(text[2]) == '?' && unit_of(text[3]) == '\\')
        return path;
    using Unit = std::decay_t<decltype(text[0])>;
    const Unit separator = static_cast<Unit>(style == windows_style ? '\\' : '/');
    Path shown = {};
    std::size_t length = 0;
    bool is_second_byte = false;
    bool after_separator = false;
    for (std::size_t i = 0; i + 1 < std::size(text) && text[i] != 0; i++) {
        const auto value = text[i];
        const bool separates = !is_second_byte && is_separator(unit_of(value));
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

template <class Path>
static Path resolved_as_folder(const Path& path, PathStyle style)
{
    Path folder = resolved(path, style);
    // By character: whether the last is a separator, and whether the one
    // before it (or none) makes that separator a root's.
    bool is_second_byte = false;
    bool ends_in_separator = false;
    bool before_is_root = true;
    bool last_is_root = true;
    std::size_t length = 0;
    for (; length + 1 < std::size(folder.text) && folder.text[length] != 0; length++) {
        const auto value = folder.text[length];
        const bool continues = is_second_byte;
        is_second_byte = begins_pair(is_second_byte, value);
        if (continues)
            continue;
        before_is_root = last_is_root;
        ends_in_separator = is_separator(unit_of(value));
        last_is_root = ends_in_separator || unit_of(value) == ':';
    }
    if (ends_in_separator && !before_is_root)
        folder.text[length - 1] = 0;
    return folder;
}

PathBuffer resolved_path(const PathBuffer& path, PathStyle style)
{
    return resolved(path, style);
}

// The style of the paths the build's platform answers.
static const PathStyle native_style = platform_separator == '\\' ? windows_style : host_style;

PathBuffer shown_path(const PathBuffer& path)
{
    return resolved_path(path, native_style);
}

PathBuffer resolved_folder(const PathBuffer& path, PathStyle style)
{
    return resolved_as_folder(path, style);
}

PathBuffer shown_folder(const PathBuffer& path)
{
    return resolved_folder(path, native_style);
}

WideSystemPath shown_wide_folder(const WideSystemPath& path)
{
    return resolved_as_folder(path, native_style);
}

const char* archive_file_name(const PathBuffer& archive_path)
{
    const char* slash = std::strrchr(archive_path.text, '\\');
    return slash != nullptr ? slash + 1 : archive_path.text;
}
