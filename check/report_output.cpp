#include "report_output.h"

#include <cstdarg>
#include <cstdio>

#include "platform/platform.h"

constexpr std::size_t line_room = 512;

// A console does not use the ANSI code page: convert, and write wide text.
static bool write_to_console(HANDLE console, const char* text, std::size_t length)
{
    WCHAR wide[line_room];
    if (length > line_room)
        return false;
    int converted = MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(length), wide,
                                        static_cast<int>(line_room));
    if (converted <= 0)
        return false;
    DWORD written = 0;
    return WriteConsoleW(console, wide, static_cast<DWORD>(converted), &written, nullptr) &&
           written == static_cast<DWORD>(converted);
}

bool write_text(OutputStream stream, const char* text, std::size_t length)
{
    HANDLE handle = GetStdHandle(stream == standard_output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr)
        return false;
    DWORD mode = 0;
    if (GetConsoleMode(handle, &mode))
        return write_to_console(handle, text, length);
    DWORD written = 0;
    return WriteFile(handle, text, static_cast<DWORD>(length), &written, nullptr) &&
           written == length;
}

bool write_line(OutputStream stream, const char* format, ...)
{
    char line[line_room];
    std::va_list arguments;
    va_start(arguments, format);
    int length = std::vsnprintf(line, sizeof line - 1, format, arguments);
    va_end(arguments);
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof line - 1)
        return false;
    line[length] = '\n';
    return write_text(stream, line, static_cast<std::size_t>(length) + 1);
}
