// The one order in which the tool compares names in the ANSI code page:
// byte by byte as unsigned values, a proper prefix first. Every comparison
// of two such names, for order or for sameness, goes through here, Windows'
// reading of them among them (windows_names.cpp folds letter case, then
// compares here); a name's fixed parts, such as an archive's ".mdb", are
// matched where the name is read. Inline, since the selection makes one or
// two for every entry listed.
#ifndef COMMON_NAME_ORDER_H
#define COMMON_NAME_ORDER_H

#include <cstddef>
#include <cstring>

// Negative, zero or positive as `a` sorts before, with or after `b`. strcmp
// compares as unsigned bytes and ends at the shorter string's NUL, which
// sorts before every byte: exactly this order.
inline int compare_names(const char* a, const char* b)
{
    return std::strcmp(a, b);
}

// The same order over no more than the first `count` bytes of each.
inline int compare_name_prefixes(const char* a, const char* b, std::size_t count)
{
    return std::strncmp(a, b, count);
}

inline bool names_are_equal(const char* a, const char* b)
{
    return compare_names(a, b) == 0;
}

// The same sameness over the first `count` units of two wide names or
// paths, which wide listings and an open entry's own path give with their
// lengths, unterminated.
template <typename Unit>
inline bool units_are_equal(const Unit* a, const Unit* b, std::size_t count)
{
    return std::memcmp(a, b, count * sizeof(Unit)) == 0;
}

#endif
