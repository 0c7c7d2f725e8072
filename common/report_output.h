// Text to standard output or error: as the characters they stand for on a
// console (a terminal on the host), as the bytes themselves anywhere else.
#ifndef COMMON_REPORT_OUTPUT_H
#define COMMON_REPORT_OUTPUT_H

#include <cstddef>
#include <cstdint>
#include <initializer_list>

enum OutputStream { standard_output, standard_error };

// Forgets any earlier failure to write standard output.
void begin_output();

// Writes the pieces one after another and a line end, as one line of at most
// 511 bytes of the pieces' own (an escaped line end counts as its one byte).
// A line that would not fit is refused: false, and nothing written.
//
// Every piece may be outside text (a name the system answered): on a console
// each character of the line that is a control character (C0, DEL, C1), and
// each byte the console cannot show as a character, is written as a visible
// escape ("\x9b"), so that no name can move the cursor, change colours or set
// the window title. Elsewhere the bytes are written unchanged. A piece holds
// no line end of its own: one line, one call.
bool write_line(OutputStream stream, std::initializer_list<const char*> pieces);

// The same for a line of the lead's pieces, then `words` (an outcome's words
// from the outcome table) with each "%N" replaced by the Nth insert, then the
// tail's pieces. A template that names an insert not given is refused as a
// line too long is.
bool write_words(OutputStream stream, std::initializer_list<const char*> lead, const char* words,
                 std::initializer_list<const char*> inserts,
                 std::initializer_list<const char*> tail = {});

// True when something meant for standard output was lost since
// begin_output(): a write failed, or a line was refused. `error` is the
// platform's error of the first loss.
bool standard_output_lost(std::uint32_t& error);

// A line that could not be made, counted as one refused: false.
bool refuse_line(OutputStream stream);

// A line written as it is, but for its line end: for text that holds only
// printable ASCII already (the JSON report), of at most 2,046 bytes: with a
// CR LF, 2,048. A longer one is refused.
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
