// How Windows reads a name the tool puts into a path: by character in the
// ANSI code page, where a double-byte character's second byte may have the
// value of a backslash, a vertical bar or an ASCII letter and is none of
// them. No second byte of code pages 932, 936, 949 or 950 is below 0x40, so
// none has the value of a dot, a space, a colon or a slash.
#ifndef ARCHIVE_WINDOWS_NAMES_H
#define ARCHIVE_WINDOWS_NAMES_H

#include <cstddef>

#include "common/path_buffer.h"
#include "platform/platform.h"

// True when Windows reads `name` as exactly this one path component: it is
// not empty, holds none of \ / : * ? " < > | nor a byte below 0x20 as a
// character, does not end in a dot or a space, which Windows drops, and does
// not end in half a character.
bool is_addressable_name(const char* name);

// True when Windows reads `name`, `length` wide characters, as a device and
// not as an entry of its folder: CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM
// and LPT with a digit 0 to 9 or a superscript one, two or three, in any
// letter case, alone or before an extension, spaces between the two
// aside (NUL.txt and "nul .tar.gz" are NUL). An entry opened by its name as
// listed, relative to its folder, is opened even so: it is a name no run of
// the tool, which opens by path, could use.
bool is_device_name(const WCHAR* name, std::size_t length);

// `name` with its ASCII letters in lower case, for comparing names as
// Windows does, letter case aside: a scratch copy, terminated but not
// cleared. False, with `folded` cleared, when the name does not fit in a
// PathBuffer. Lower case, because folding then never
// makes a name sort earlier.
// `length`, when given, receives the folded name's length in bytes, which
// is the name's own. `name` lies in storage of at least path_buffer_size
// bytes (a PathBuffer, a listed entry's name): it is read by the word, past
// its NUL.
bool fold_letter_case(const char* name, PathBuffer& folded, std::size_t* length = nullptr);

// Where `name`, folded as fold_letter_case folds it, sorts against `bound`
// in name order: negative, zero or positive. Folds only as far as the first
// difference and writes nothing, so that the entries that sort before
// `bound` cost a few bytes each. Both lie in storage of at least
// path_buffer_size bytes, as fold_letter_case's `name` does; `name` may be
// of any length.
int compare_folded_name(const char* name, const char* bound);

// True when Windows may take the two names for one: the same characters, or
// characters that differ only in the case of ASCII letters. Names longer
// than a PathBuffer holds are never the same as one that fits. Both lie in
// storage of at least path_buffer_size bytes, as fold_letter_case's `name`.
bool windows_reads_as_same(const char* a, const char* b);

#endif
