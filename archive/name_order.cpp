#include "name_order.h"

#include <cstring>

// strcmp compares as unsigned bytes and ends at the shorter string's NUL,
// which sorts before every byte: exactly this order, and fast at any length.
int compare_names(const char* a, const char* b)
{
    return std::strcmp(a, b);
}
