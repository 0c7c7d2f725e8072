// What the check's and the prune's front ends share: the command line read
// as it was given, the help asked for, the words for an argument refused,
// and the status once the output is lost.
#ifndef COMMON_FRONT_END_H
#define COMMON_FRONT_END_H

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"
#include "report_output.h"

// The most arguments read. No request of either program takes more than
// seven, so eight always hold one that is refused: the rest need no room.
constexpr int arguments_read = 8;
// An argument's form with its NUL. Longer ones are refused, and shown cut.
constexpr std::size_t argument_room = 64;

// Each argument as printable ASCII: ASCII as itself, every other character
// as the "\uXXXX" escapes of its UTF-16 units ("\uff13" for a fullwidth 3),
// a byte that is no character (the host's UTF-8 arguments) as "\udcXX", an
// ASCII control character as its "\u00XX". So no option name or digit can
// be matched by a look-alike of it, on either build: the escapes hold a
// backslash, which none does. An argument whose form takes more than 63
// bytes is cut after 60 and ends in "...", which no option or number does
// either.
struct ProgramArguments {
    int argc; // the program's name among them, as a C runtime counts
    const char* argv[arguments_read + 1];
    char forms[arguments_read + 1][argument_room];
};

// `argv` as bytes: UTF-8 on the host (its locale's), a code page's bytes
// otherwise. Forms read again are unchanged.
void read_arguments(int argc, const char* const* argv, ProgramArguments& read);
// `argv` as the C runtime's wide arguments (Windows: wmain), read before any
// ANSI conversion could put a look-alike in a character's place: under
// code page 1252 the ANSI command line has "3" for "３" and "₃".
void read_wide_arguments(int argc, const WCHAR* const* argv, ProgramArguments& read);

// "-h", "--help" or "/?".
bool is_help(const char* argument);

// Why the arguments were refused, for the line before the usage line.
enum ArgumentRefusal {
    refused_unknown,     // `argument` is no option of the program
    refused_repeated,    // `argument` given a second time
    refused_combined,    // `argument` is not taken beside `other`
    refused_value,       // `argument`'s value `other` is no whole number from 1 to `limit`
    refused_no_value,    // `argument` is last, or followed by --english
    refused_keep_absent, // a run without --keep N
};

struct UsageRefusal {
    ArgumentRefusal why;
    const char* argument;
    const char* other;
    std::uint32_t limit;
};

// The refusal's line and the usage line of `syntax` on standard error.
void write_usage_refusal(const char* program, const UsageRefusal& refusal, const char* syntax);

// The status of both programs when their output is lost.
constexpr int output_lost_status = 4;

// What was asked for, or output_lost_status when standard output lost something since
// begin_output(): a script must not read a lost report as an answer.
// Standard error says why, where it still works.
int unless_output_lost(int status, const char* program);

#endif
