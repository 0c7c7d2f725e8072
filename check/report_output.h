// Text to standard output or error: as the characters they stand for on a
// Windows console, as the bytes themselves anywhere else.
#ifndef CHECK_REPORT_OUTPUT_H
#define CHECK_REPORT_OUTPUT_H

#include <cstddef>
#include <cstdint>
#include <initializer_list>

enum OutputStream { standard_output, standard_error };

// Writes `length` bytes of ANSI text; false when they could not all be written.
bool write_text(OutputStream stream, const char* text, std::size_t length);

// Writes the pieces one after another and a newline, as one line of at most
// 511 bytes. A line that would not fit is refused: false, and nothing written.
bool write_line(OutputStream stream, std::initializer_list<const char*> pieces);

struct DecimalText {
    char text[11];
};

// `number` in decimal, for a line's pieces.
DecimalText decimal(std::uint32_t number);

#endif
