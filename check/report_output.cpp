#include "report_output.h"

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

bool write_line(OutputStream stream, std::initializer_list<const char*> pieces)
{
    char line[line_room];
    std::size_t length = 0;
    for (const char* piece : pieces) {
        for (const char* next = piece; *next != '\0'; next++) {
            if (length + 1 >= sizeof line)
                return false;
            line[length++] = *next;
        }
    }
    line[length] = '\n';
    return write_text(stream, line, length + 1);
}

DecimalText decimal(std::uint32_t number)
{
    DecimalText result;
    char reversed[sizeof result.text];
    std::size_t digits = 0;
    do {
        reversed[digits++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number != 0);
    for (std::size_t i = 0; i < digits; i++)
        result.text[i] = reversed[digits - 1 - i];
    result.text[digits] = '\0';
    return result;
}
