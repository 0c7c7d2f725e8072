// Text to standard output or error: as the characters they stand for on a
// Windows console, as the bytes themselves anywhere else.
#ifndef CHECK_REPORT_OUTPUT_H
#define CHECK_REPORT_OUTPUT_H

#include <cstddef>

enum OutputStream { standard_output, standard_error };

// Writes `length` bytes of ANSI text; false when they could not all be written.
bool write_text(OutputStream stream, const char* text, std::size_t length);

// Formats one line of at most 511 bytes and writes it with its newline. A
// line that would not fit is refused: false, and nothing written.
bool write_line(OutputStream stream, const char* format, ...)
#ifdef __GNUC__
    __attribute__((format(printf, 2, 3)))
#endif
    ;

#endif
