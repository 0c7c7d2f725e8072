#include "name_order.h"

int compare_names(const char* a, const char* b)
{
    const unsigned char* left = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* right = reinterpret_cast<const unsigned char*>(b);

    while (*left != '\0' && *left == *right) {
        left++;
        right++;
    }
    return static_cast<int>(*left) - static_cast<int>(*right);
}
