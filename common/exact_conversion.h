// Wide text in a code page with nothing replaced: no look-alike ("Ω" as
// "O"), no default character ("?"). What has no exact form is refused.
#ifndef COMMON_EXACT_CONVERSION_H
#define COMMON_EXACT_CONVERSION_H

#include <cstddef>

#include "platform/platform.h"

// `length` units of `wide` (-1: up to and with its NUL) in `code_page`
// (CP_ACP, CP_UTF8 or a code page's number), into `narrow`'s `room` bytes:
// the count of bytes written, or 0 when a character has no exact form there
// or the bytes would not fit.
int convert_exactly(UINT code_page, const WCHAR* wide, int length, char* narrow, int room);

// The wide form of `ansi` (NUL-terminated, in the ANSI code page) in
// `wide`, `room` characters with its NUL, that converts back to exactly
// `ansi`. False when there is none, or it does not fit.
bool to_wide_exactly(const char* ansi, WCHAR* wide, int room);

constexpr std::size_t unit_escape_length = sizeof "\\uXXXX" - 1;

// A UTF-16 unit as its visible escape, "\\u" and four lower-case hex
// digits, unterminated: as a report marks a character that has no exact
// form, a JSON string writes one beyond printable ASCII, and the front ends
// show an argument's.
void write_unit_escape(unsigned unit, char (&escape)[unit_escape_length]);

// `wide` (NUL-terminated) as ANSI text for a report: each character in its
// exact form in the ANSI code page, or, where it has none, each of its
// UTF-16 units as "\uXXXX", so that a look-alike shows as what it is
// ("\uff21", the fullwidth letter, never "A"); a backslash that would
// begin what reads as one ("C:\Users\alice\u00e9", a folder "u00e9") is
// itself escaped ("\u005c"), so that every "\uXXXX" of the text is one
// unit and no two folders read alike. As many whole characters as
// fit in `room` bytes with a NUL, which is always written: false when some
// did not fit.
bool to_ansi_marked(const WCHAR* wide, char* narrow, std::size_t room);

// The same for a piece of a report's line, whose room is fixed: where the
// marked text would not fit in `room` bytes (at least 4), as many whole
// characters as leave room for "..." and a NUL, then "...".
void to_ansi_marked_or_cut(const WCHAR* wide, char* narrow, std::size_t room);

#endif
