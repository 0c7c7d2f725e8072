#include "report_output.h"

#include <cstring>
#include <functional>

#include "exact_conversion.h"
#include "platform/platform.h"
#include "words.h"

constexpr std::size_t line_room = line_piece_room;
// The words of one line, in units: the longest line of any table is far
// shorter, and one that is not is refused, never cut.
constexpr std::size_t words_room = 1024;
// The pieces and the words' runs between them.
constexpr std::size_t segment_room = 32;

// Windows text files end their lines in CR LF; Linux ones in LF. Names are
// the tool's ANSI bytes, which a Windows console shows as the characters the
// code page gives them. A host terminal reads the bytes themselves as UTF-8,
// and the host's words are UTF-8 wherever they go.
#ifdef _WIN32
static const char line_end[] = "\r\n";
static const UINT names_code_page = CP_ACP;
static UINT names_code_page_number()
{
    return GetACP();
}
#else
static const char line_end[] = "\n";
static const UINT names_code_page = CP_UTF8;
static UINT names_code_page_number()
{
    return CP_UTF8;
}
#endif
constexpr std::size_t line_end_length = sizeof line_end - 1;

// On a console each byte of a piece may become a four-character escape;
// elsewhere a line end in a piece becomes a four-byte one, and a unit of
// the words at most three bytes.
constexpr std::size_t wide_room = words_room + 4 * line_room + line_end_length;
constexpr std::size_t byte_room = 3 * words_room + 4 * line_room + line_end_length;
// A line written as it is (the JSON report), its line end among its bytes.
constexpr std::size_t ready_room = 2048;

static bool output_lost = false;
static DWORD output_error = 0;

static WORD chosen_language = english_words;
// The code page of the lines that go to no console: the console's output
// code page where the process has a console (the OEM one, by default: 850
// on German Windows, 437 on US English), which is what PowerShell and the
// console's own programs read a program's output in; the names' own, the
// ANSI code page, where it has none.
static UINT redirected_code_page = CP_UTF8;
static bool redirected_as_names = true;
// For each stream that is no console, the language its lines are written
// in, decided at its first line.
static WORD redirected_language[2];
static bool redirected_language_known[2];
// Whether each stream is a console, once asked.
static bool is_console[2];
static bool console_known[2];

// Whether `code_page` is one the lines can be written in: ASCII as itself,
// and an exact conversion to be had. Windows refuses the flag that asks for
// one in a few code pages (ISO 2022's, ISCII's, UTF-7, Symbol, GB18030),
// which a console can be set to (chcp): the ANSI code page then, where the
// English words at least convert.
static bool writes_ascii_exactly(UINT code_page)
{
    const WCHAR letter = 'a';
    char converted[4] = {};
    return code_page != 0 &&
           convert_exactly(code_page, &letter, 1, converted, sizeof converted) == 1 &&
           converted[0] == 'a';
}

void begin_output(bool english)
{
    output_lost = false;
    output_error = 0;
    chosen_language = chosen_words(english);
    const UINT console_code_page = GetConsoleOutputCP();
    redirected_code_page =
        writes_ascii_exactly(console_code_page) ? console_code_page : names_code_page_number();
    redirected_as_names = redirected_code_page == names_code_page_number();
    redirected_language_known[standard_output] = false;
    redirected_language_known[standard_error] = false;
    console_known[standard_output] = false;
    console_known[standard_error] = false;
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

// One run of a line: the words' units between two pieces, or a piece.
struct Segment {
    const WCHAR* words; // nullptr: the segment is `piece`
    std::size_t length;
    const char* piece;
};

struct LineSegments {
    Segment segments[segment_room];
    std::size_t count;
    std::size_t piece_bytes;
    std::size_t word_units;
};

static bool is_line_end(WCHAR value)
{
    return value == '\n' || value == '\r';
}

static bool add_words(LineSegments& line, const WCHAR* words, std::size_t length)
{
    if (length == 0)
        return true;
    for (std::size_t at = 0; at < length; at++) {
        if (is_line_end(words[at]))
            return false;
    }
    if (line.count == segment_room || length > words_room - line.word_units)
        return false;
    line.segments[line.count++] = {words, length, nullptr};
    line.word_units += length;
    return true;
}

static bool add_piece(LineSegments& line, const char* piece)
{
    if (line.count == segment_room)
        return false;
    line.segments[line.count++] = {nullptr, 0, piece};
    line.piece_bytes += std::strlen(piece);
    return true;
}

// A piece that stands for words of the tables: one of these bytes, by its
// address, which no text a caller passes can share.
static const char words_pieces[WORDS_COUNT] = {};

const char* words_piece(unsigned id)
{
    return id < WORDS_COUNT ? &words_pieces[id] : "";
}

static bool is_words_piece(const char* piece, unsigned& id)
{
    const std::less<const char*> before;
    if (before(piece, words_pieces) || !before(piece, words_pieces + WORDS_COUNT))
        return false;
    id = static_cast<unsigned>(piece - words_pieces);
    return true;
}

// Words pieces within words pieces: the rename's verdict holds the rename's
// words, which hold "the folder user.mdb". Deeper is refused, and so no
// words can name themselves for ever.
constexpr int words_depth = 2;

// The words' runs with the pieces their placeholders name in between, words
// pieces in `language` with their own placeholders in turn, `depth` deep.
static bool split_words(const WCHAR* words, std::size_t length,
                        std::initializer_list<const char*> pieces, WORD language, int depth,
                        LineSegments& line)
{
    std::size_t from = 0;
    for (std::size_t at = 0; at + 1 < length; at++) {
        const WCHAR next = words[at + 1];
        if (words[at] != '%' || next < '1' || next > '9')
            continue;
        const std::size_t index = static_cast<std::size_t>(next - '1');
        if (index >= pieces.size() || !add_words(line, words + from, at - from))
            return false;
        const char* piece = pieces.begin()[index];
        unsigned id = 0;
        if (!is_words_piece(piece, id)) {
            if (!add_piece(line, piece))
                return false;
        } else {
            const WordsText inner = words_in(language, id);
            if (depth == words_depth ||
                !split_words(inner.text, inner.length, pieces, language, depth + 1, line))
                return false;
        }
        from = at + 2;
        at++;
    }
    return from >= length || add_words(line, words + from, length - from);
}

static void clear_line(LineSegments& line)
{
    line.count = 0;
    line.piece_bytes = 0;
    line.word_units = 0;
}

static bool pieces_only(std::initializer_list<const char*> pieces, LineSegments& line)
{
    clear_line(line);
    bool added = true;
    for (const char* piece : pieces)
        added = added && add_piece(line, piece);
    return added;
}

static bool is_control(char16_t character)
{
    return character < 0x20 || (character >= 0x7F && character <= 0x9F);
}

// A byte as its visible escape, "\\xHH", in wide text or in bytes.
template <class Unit>
static void append_escape(unsigned char value, Unit* text, std::size_t& length)
{
    static const char digits[] = "0123456789abcdef";
    text[length++] = static_cast<Unit>('\\');
    text[length++] = static_cast<Unit>('x');
    text[length++] = static_cast<Unit>(digits[value >> 4]);
    text[length++] = static_cast<Unit>(digits[value & 0xF]);
}

ShownCharacter next_character(const char* text, std::size_t length, std::size_t at)
{
    ShownCharacter next = {1, 0, {0, 0}};
    WCHAR decoded[2];
    int count = 0;
    std::size_t size = 1;
    for (; size <= 4 && at + size <= length && count <= 0; size++)
        count = MultiByteToWideChar(names_code_page, MB_ERR_INVALID_CHARS, text + at,
                                    static_cast<int>(size), decoded, 2);
    if (count <= 0)
        return next;
    next.size = size - 1;
    next.count = count;
    for (int i = 0; i < count; i++)
        next.units[i] = static_cast<char16_t>(decoded[i]);
    return next;
}

// The characters a console is to show for `text`, after `shown` of them:
// each character that is no control character as itself, every other byte
// as an escape.
static void append_shown(const char* text, std::size_t length, WCHAR* wide, std::size_t& shown)
{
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
}

static bool write_to_console(HANDLE console, const LineSegments& line)
{
    WCHAR wide[wide_room];
    std::size_t shown = 0;
    for (std::size_t i = 0; i < line.count; i++) {
        const Segment& segment = line.segments[i];
        if (segment.words == nullptr) {
            append_shown(segment.piece, std::strlen(segment.piece), wide, shown);
            continue;
        }
        std::memcpy(wide + shown, segment.words, segment.length * sizeof(WCHAR));
        shown += segment.length;
    }
    for (std::size_t i = 0; i < line_end_length; i++)
        wide[shown++] = static_cast<WCHAR>(line_end[i]);
    DWORD written = 0;
    return WriteConsoleW(console, wide, static_cast<DWORD>(shown), &written, nullptr) &&
           written == static_cast<DWORD>(shown);
}

// A line end inside a piece (a name no Windows file can bear, listed on the
// host) would split one fact into two lines, and could forge the next one:
// it is escaped wherever the line goes.
static void append_piece_bytes(const char* piece, char* bytes, std::size_t& length)
{
    for (const char* next = piece; *next != '\0'; next++) {
        if (is_line_end(static_cast<WCHAR>(*next)))
            append_escape(static_cast<unsigned char>(*next), bytes, length);
        else
            bytes[length++] = *next;
    }
}

// The same in a code page that is not the names' own: each character of
// the piece in its exact form there, and one that has none, as each byte a
// console cannot show, as the escapes of its bytes; never a look-alike.
static void append_piece_in(const char* piece, UINT code_page, char* bytes, std::size_t& length)
{
    const std::size_t size = std::strlen(piece);
    std::size_t at = 0;
    while (at < size) {
        const ShownCharacter next = next_character(piece, size, at);
        int converted = 0;
        if (next.count > 0 && !(next.count == 1 && is_line_end(next.units[0]))) {
            const WCHAR units[2] = {static_cast<WCHAR>(next.units[0]),
                                    static_cast<WCHAR>(next.units[1])};
            converted = convert_exactly(code_page, units, next.count, bytes + length, 4);
        }
        if (converted > 0) {
            length += static_cast<std::size_t>(converted);
            at += next.size;
            continue;
        }
        for (std::size_t i = 0; i < next.size; i++)
            append_escape(static_cast<unsigned char>(piece[at + i]), bytes, length);
        at += next.size;
    }
}

static bool write_bytes(HANDLE file, const LineSegments& line)
{
    char bytes[byte_room];
    std::size_t length = 0;
    for (std::size_t i = 0; i < line.count; i++) {
        const Segment& segment = line.segments[i];
        if (segment.words == nullptr) {
            if (redirected_as_names)
                append_piece_bytes(segment.piece, bytes, length);
            else
                append_piece_in(segment.piece, redirected_code_page, bytes, length);
            continue;
        }
        const int converted =
            convert_exactly(redirected_code_page, segment.words, static_cast<int>(segment.length),
                            bytes + length, static_cast<int>(byte_room - line_end_length - length));
        if (converted <= 0) {
            SetLastError(ERROR_NO_UNICODE_TRANSLATION);
            return false;
        }
        length += static_cast<std::size_t>(converted);
    }
    for (std::size_t i = 0; i < line_end_length; i++)
        bytes[length++] = line_end[i];
    DWORD written = 0;
    return WriteFile(file, bytes, static_cast<DWORD>(length), &written, nullptr) &&
           written == length;
}

// Where a stream's lines go: a console, or bytes to a file or pipe.
struct Destination {
    HANDLE handle;
    bool console;
};

static bool destination_of(OutputStream stream, Destination& destination)
{
    destination.handle =
        GetStdHandle(stream == standard_output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    if (destination.handle == INVALID_HANDLE_VALUE || destination.handle == nullptr) {
        note_loss(stream, destination.handle == nullptr ? ERROR_INVALID_HANDLE : GetLastError());
        return false;
    }
    // Asked once a run, at the stream's first line: the prune writes a line
    // for every archive it removes.
    if (!console_known[stream]) {
        DWORD mode = 0;
        is_console[stream] = GetConsoleMode(destination.handle, &mode) != FALSE;
        console_known[stream] = true;
    }
    destination.console = is_console[stream];
    return true;
}

static WORD language_of(OutputStream stream, const Destination& destination)
{
    if (destination.console)
        return chosen_language;
    if (!redirected_language_known[stream]) {
        redirected_language[stream] = words_convert_exactly(chosen_language, redirected_code_page)
                                          ? chosen_language
                                          : english_words;
        redirected_language_known[stream] = true;
    }
    return redirected_language[stream];
}

bool refuse_line(OutputStream stream)
{
    note_loss(stream, ERROR_INSUFFICIENT_BUFFER);
    return false;
}

static bool write_segments(OutputStream stream, const Destination& destination, bool split,
                           const LineSegments& line)
{
    if (!split || line.piece_bytes >= line_room)
        return refuse_line(stream);
    const bool written = destination.console ? write_to_console(destination.handle, line)
                                             : write_bytes(destination.handle, line);
    if (!written)
        note_loss(stream, GetLastError());
    return written;
}

bool write_line(OutputStream stream, std::initializer_list<const char*> pieces)
{
    Destination destination;
    if (!destination_of(stream, destination))
        return false;
    LineSegments line;
    const bool split = pieces_only(pieces, line);
    return write_segments(stream, destination, split, line);
}

static bool write_words_of(OutputStream stream, const Destination& destination, const WCHAR* words,
                           std::size_t length, std::initializer_list<const char*> pieces)
{
    LineSegments line;
    clear_line(line);
    const bool split =
        split_words(words, length, pieces, language_of(stream, destination), 0, line);
    return write_segments(stream, destination, split, line);
}

bool write_words(OutputStream stream, unsigned id, std::initializer_list<const char*> pieces)
{
    Destination destination;
    if (!destination_of(stream, destination))
        return false;
    const WordsText words = words_in(language_of(stream, destination), id);
    if (words.length == 0)
        return write_segments(stream, destination, false, {});
    return write_words_of(stream, destination, words.text, words.length, pieces);
}

bool write_words_text(OutputStream stream, const WCHAR* words, std::size_t length,
                      std::initializer_list<const char*> pieces)
{
    Destination destination;
    if (!destination_of(stream, destination))
        return false;
    return write_words_of(stream, destination, words, length, pieces);
}

bool write_words_lines(OutputStream stream, unsigned id)
{
    Destination destination;
    if (!destination_of(stream, destination))
        return false;
    const WordsText words = words_in(language_of(stream, destination), id);
    bool all = words.length != 0;
    std::size_t from = 0;
    while (all && from <= words.length) {
        std::size_t end = from;
        while (end < words.length && words.text[end] != '\n')
            end++;
        all = write_words_of(stream, destination, words.text + from, end - from, {});
        from = end + 1;
    }
    return all;
}

bool write_ready_line(OutputStream stream, const char* text, std::size_t length)
{
    if (length + line_end_length > ready_room)
        return refuse_line(stream);
    Destination destination;
    if (!destination_of(stream, destination))
        return false;
    char bytes[ready_room];
    std::memcpy(bytes, text, length);
    std::memcpy(bytes + length, line_end, line_end_length);
    length += line_end_length;
    DWORD written = 0;
    bool all = false;
    if (destination.console) {
        WCHAR wide[ready_room];
        for (std::size_t i = 0; i < length; i++)
            wide[i] = static_cast<WCHAR>(static_cast<unsigned char>(bytes[i]));
        all = WriteConsoleW(destination.handle, wide, static_cast<DWORD>(length), &written,
                            nullptr) &&
              written == length;
    } else {
        all = WriteFile(destination.handle, bytes, static_cast<DWORD>(length), &written, nullptr) &&
              written == length;
    }
    if (!all)
        note_loss(stream, GetLastError());
    return all;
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
