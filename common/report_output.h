// Text to standard output or error: as the characters they stand for on a
// console (a terminal on the host), as bytes anywhere else; the programs'
// words in the language chosen for the user.
#ifndef COMMON_REPORT_OUTPUT_H
#define COMMON_REPORT_OUTPUT_H

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "platform/platform.h"

enum OutputStream { standard_output, standard_error };

// Forgets any earlier failure to write standard output, and chooses the
// words' language: the user's, or English when `english` (--english).
//
// On a console the words are written in that language, whatever it is. Any
// other output (a file, a pipe) is bytes in the console's output code page
// where the process has a console (GetConsoleOutputCP), as PowerShell reads
// a program's output, and in the ANSI code page, the names' own, where it
// has none: a language whose table that code page cannot carry whole
// (Japanese on a code page 1252 system) is written in English there, every
// line of it, so that no word becomes "?" and no report mixes two languages.
void begin_output(bool english);

// The room of one line for its pieces' own bytes (an escaped line end counts
// as its one byte), its words apart: the longest any line of the programs
// holds, whatever the names. The longest name there is a data folder's: 255
// UTF-16 units, as a listing gives it, each at most 3 bytes in the ANSI code
// page (65001, UTF-8, takes three for a unit below U+FFFF, four for two) or
// on the host (255 bytes), so 765; an archive's name (22), two numbers (20
// each) and the rest of any line's pieces fit beside it. A line that would
// not fit is refused, never cut: none of the programs' can be.
constexpr std::size_t line_piece_room = 1024;

// Writes the pieces one after another and a line end, as one line of fewer
// than line_piece_room bytes of the pieces' own. A line that would not fit
// is refused: false, and nothing written.
//
// Every piece may be outside text (a name the system answered): on a console
// each character of a piece that is a control character (C0, DEL, C1), and
// each byte the console cannot show as a character, is written as a visible
// escape ("\x9b"), so that no name can move the cursor, change colours or set
// the window title. Elsewhere the bytes are written unchanged, or, in a code
// page that is not the names' own, each character in its exact form there,
// one it lacks as the escapes of its bytes. A piece holds no line end of its
// own: one line, one call.
bool write_line(OutputStream stream, std::initializer_list<const char*> pieces);

// The same for the words `id` (common/word_ids.h): each "%1" to "%9" in them
// is that piece, and every other character is itself. A piece may be words
// of their own (words_piece), written in the same language, whose
// placeholders name the same pieces, and so on two deep; deeper is refused. The
// limit is the pieces' bytes alone, the same in every language: no line is
// refused in one and written in another. Words that name a piece not given
// are refused.
bool write_words(OutputStream stream, unsigned id, std::initializer_list<const char*> pieces);

// The words `id`, as a piece of a line of words.
const char* words_piece(unsigned id);

// The same as write_words for words of one's own, not of the tables.
bool write_words_text(OutputStream stream, const WCHAR* words, std::size_t length,
                      std::initializer_list<const char*> pieces);

// The words `id`, a text of several lines apart by line ends: each line
// written as write_words writes one.
bool write_words_lines(OutputStream stream, unsigned id);

// True when something meant for standard output was lost since
// begin_output(): a write failed, or a line was refused. `error` is the
// platform's error of the first loss.
bool standard_output_lost(std::uint32_t& error);

// A line that could not be made, counted as one refused: false.
bool refuse_line(OutputStream stream);

// A line written as it is, but for its line end: for text that holds only
// printable ASCII already (the JSON report, never translated), of at most
// 2,046 bytes: with a CR LF, 2,048. A longer one is refused.
bool write_ready_line(OutputStream stream, const char* text, std::size_t length);

// One character of outside text, as the code page the reports show names in
// reads it (the ANSI code page on Windows, UTF-8 on the host): the shortest
// run of bytes it decodes. A byte that begins no character is one of its own.
struct ShownCharacter {
    std::size_t size; // bytes taken from the text
    int count;        // UTF-16 units of the character, 0 for a byte that begins none
    char16_t units[2];
};
ShownCharacter next_character(const char* text, std::size_t length, std::size_t at);

struct DecimalText {
    char text[21];
};

// `number` in decimal, for a line's pieces.
DecimalText decimal(std::uint64_t number);

#endif
