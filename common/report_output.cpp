#include "report_output.h"

#include <cstring>

#include "platform/platform.h"

constexpr std::size_t line_room = 512;
// A line end in a piece is written as a four-byte escape: room for every
// byte to be one, so that the limit is the pieces' own bytes.
constexpr std::size_t escaped_room = 4 * line_room;

// Windows text files end their lines in CR LF; Linux ones in LF. A Windows
// console shows the tool's ANSI bytes as the characters the code page gives
// them; a host terminal reads the bytes themselves, as UTF-8.
#ifdef _WIN32
static const char line_end[] = "\r\n";
static const DWORD shown_code_page = CP_ACP;
#else
static const char line_end[] = "\n";
static const DWORD shown_code_page = CP_UTF8;
#endif
constexpr std::size_t line_end_length = sizeof line_end - 1;

// Each byte may become a four-character escape.
constexpr std::size_t wide_room = 4 * escaped_room + line_end_length;

static bool output_lost = false;
static DWORD output_error = 0;

// Whether each stream is a console, asked once a run, at its first line: a
// run of the prune writes a line for every archive it removes.
enum ConsoleAnswer { console_not_asked, console_yes, console_no };
static ConsoleAnswer stream_is_console[2] = {console_not_asked, console_not_asked};

void begin_output()
{
    output_lost = false;
    output_error = 0;
    stream_is_console[standard_output] = console_not_asked;
    stream_is_console[standard_error] = console_not_asked;
}

static bool is_console(OutputStream stream, HANDLE handle)
{
    ConsoleAnswer& answer = stream_is_console[stream];
    if (answer == console_not_asked) {
        DWORD mode = 0;
        answer = GetConsoleMode(handle, &mode) ? console_yes : console_no;
    }
    return answer == console_yes;
}

bool standard_output_lost(std::uint32_t& error)
{
    error = output_error;
    return output_lost;
}

static void note_loss(OutputStream stream, DWORD error)
{
    if (stream != standard_output || output_lost)
        return;
    output_lost = true;
    output_error = error;
}

static bool is_control(char16_t character)
{
    return character < 0x20 || (character >= 0x7F && character <= 0x9F);
}

static void append_escape(unsigned char value, WCHAR* wide, std::size_t& length)
{
    static const char digits[] = "0123456789abcdef";
    wide[length++] = '\\';
    wide[length++] = 'x';
    wide[length++] = static_cast<WCHAR>(digits[value >> 4]);
    wide[length++] = static_cast<WCHAR>(digits[value & 0xF]);
}

ShownCharacter next_character(const char* text, std::size_t length, std::size_t at)
{
    ShownCharacter next = {1, 0, {0, 0}};
    WCHAR decoded[2];
    int count = 0;
    std::size_t size = 1;
    for (; size <= 4 && at + size <= length && count <= 0; size++)
        count = MultiByteToWideChar(shown_code_page, MB_ERR_INVALID_CHARS, text + at,
                                    static_cast<int>(size), decoded, 2);
    if (count <= 0)
        return next;
    next.size = size - 1;
    next.count = count;
    for (int i = 0; i < count; i++)
        next.units[i] = static_cast<char16_t>(decoded[i]);
    return next;
}

// The characters a console is to show for `text`: each character that is no
// control character as itself, every other byte as an escape.
static std::size_t shown_characters(const char* text, std::size_t length, WCHAR* wide)
{
    std::size_t shown = 0;
    std::size_t at = 0;
    while (at < length) {
        const ShownCharacter next = next_character(text, length, at);
        if (next.count == 0 || (next.count == 1 && is_control(next.units[0]))) {
            for (std::size_t i = 0; i < next.size; i++)
                append_escape(static_cast<unsigned char>(text[at + i]), wide, shown);
            at += next.size;
            continue;
        }
        for (int i = 0; i < next.count; i++)
            wide[shown++] = static_cast<WCHAR>(next.units[i]);
        at += next.size;
    }
    return shown;
}

static bool write_to_console(HANDLE console, const char* text, std::size_t length)
{
    WCHAR wide[wide_room];
    std::size_t shown = shown_characters(text, length, wide);
    for (std::size_t i = 0; i < line_end_length; i++)
        wide[shown++] = static_cast<WCHAR>(line_end[i]);
    DWORD written = 0;
    return WriteConsoleW(console, wide, static_cast<DWORD>(shown), &written, nullptr) &&
           written == static_cast<DWORD>(shown);
}

static bool write_bytes(HANDLE file, const char* text, std::size_t length)
{
    DWORD written = 0;
    return WriteFile(file, text, static_cast<DWORD>(length), &written, nullptr) &&
           written == length;
}

// `length` bytes of a line, without its end, to the stream.
static bool write_text(OutputStream stream, char* line, std::size_t length)
{
    HANDLE handle = GetStdHandle(stream == standard_output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr) {
        note_loss(stream, handle == nullptr ? ERROR_INVALID_HANDLE : GetLastError());
        return false;
    }
    bool written = false;
    if (is_console(stream, handle)) {
        written = write_to_console(handle, line, length);
    } else {
        for (std::size_t i = 0; i < line_end_length; i++)
            line[length + i] = line_end[i];
        written = write_bytes(handle, line, length + line_end_length);
    }
    if (!written)
        note_loss(stream, GetLastError());
    return written;
}

// A line end inside a piece (a name no Windows file can bear, listed on the
// host) would split one fact into two lines, and could forge the next one:
// it is escaped wherever the line goes.
static bool is_line_end(char value)
{
    return value == '\n' || value == '\r';
}

// A line as it is built: its bytes, escaped line ends among them, and how
// many of the pieces' own bytes it holds.
struct LineText {
    char text[escaped_room + line_end_length];
    std::size_t length;
    std::size_t bytes;
};

static bool append_piece(LineText& line, const char* piece, std::size_t length)
{
    static const char digits[] = "0123456789abcdef";
    for (std::size_t at = 0; at < length; at++) {
        const char next = piece[at];
        if (++line.bytes >= line_room)
            return false;
        if (!is_line_end(next)) {
            line.text[line.length++] = next;
            continue;
        }
        line.text[line.length++] = '\\';
        line.text[line.length++] = 'x';
        line.text[line.length++] = '0';
        line.text[line.length++] = digits[next & 0xF];
    }
    return true;
}

static bool append_pieces(LineText& line, std::initializer_list<const char*> pieces)
{
    for (const char* piece : pieces)
        if (!append_piece(line, piece, std::strlen(piece)))
            return false;
    return true;
}

// The words with each "%1" to "%9" replaced by that insert; an insert not
// given is refused, so that a template and its use cannot drift apart.
static bool append_words(LineText& line, const char* words,
                         std::initializer_list<const char*> inserts)
{
    const char* literal = words;
    const char* next = words;
    for (; *next != '\0'; next++) {
        if (next[0] != '%' || next[1] < '1' || next[1] > '9')
            continue;
        const std::size_t number = static_cast<std::size_t>(next[1] - '1');
        if (number >= inserts.size() ||
            !append_piece(line, literal, static_cast<std::size_t>(next - literal)) ||
            !append_pieces(line, {inserts.begin()[number]}))
            return false;
        next++;
        literal = next + 1;
    }
    return append_piece(line, literal, static_cast<std::size_t>(next - literal));
}

bool refuse_line(OutputStream stream)
{
    note_loss(stream, ERROR_INSUFFICIENT_BUFFER);
    return false;
}

bool write_line(OutputStream stream, std::initializer_list<const char*> pieces)
{
    LineText line = {};
    if (!append_pieces(line, pieces))
        return refuse_line(stream);
    return write_text(stream, line.text, line.length);
}

bool write_words(OutputStream stream, std::initializer_list<const char*> lead, const char* words,
                 std::initializer_list<const char*> inserts,
                 std::initializer_list<const char*> tail)
{
    LineText line = {};
    if (!append_pieces(line, lead) || !append_words(line, words, inserts) ||
        !append_pieces(line, tail))
        return refuse_line(stream);
    return write_text(stream, line.text, line.length);
}

bool write_ready_line(OutputStream stream, const char* text, std::size_t length)
{
    char line[escaped_room + line_end_length];
    if (length + line_end_length > escaped_room)
        return refuse_line(stream);
    std::memcpy(line, text, length);
    return write_text(stream, line, length);
}

DecimalText decimal(std::uint64_t number)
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
