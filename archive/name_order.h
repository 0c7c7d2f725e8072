// The one order in which the tool compares names.
#ifndef ARCHIVE_NAME_ORDER_H
#define ARCHIVE_NAME_ORDER_H

// Byte by byte as unsigned values; a proper prefix sorts first. Negative,
// zero or positive as `a` sorts before, with or after `b`.
int compare_names(const char* a, const char* b);

#endif
