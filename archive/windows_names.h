// How Windows reads a name the tool puts into a path.
#ifndef ARCHIVE_WINDOWS_NAMES_H
#define ARCHIVE_WINDOWS_NAMES_H

// True when Windows reads `name` as exactly this one path component: it is
// not empty, holds none of \ / : * ? " < > | nor a byte below 0x20, and does
// not end in a dot or a space, which Windows drops.
bool is_addressable_name(const char* name);

// True when Windows may take the two names for one: the same bytes, or bytes
// that differ only in the case of ASCII letters.
bool windows_reads_as_same(const char* a, const char* b);

// `byte` with an ASCII lower-case letter made upper case: the folding above.
unsigned char folded_letter_case(unsigned char byte);

#endif
