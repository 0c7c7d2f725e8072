#include "windows_names.h"

#include <cstring>

static bool is_forbidden_byte(unsigned char byte)
{
    return byte < 0x20 || std::strchr("\\/:*?\"<>|", byte) != nullptr;
}

bool is_addressable_name(const char* name)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(name);
    if (bytes[0] == '\0')
        return false;
    std::size_t length = 0;
    for (; bytes[length] != '\0'; length++) {
        if (is_forbidden_byte(bytes[length]))
            return false;
    }
    unsigned char last = bytes[length - 1];
    return last != '.' && last != ' ';
}

unsigned char folded_letter_case(unsigned char byte)
{
    return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - 'a' + 'A') : byte;
}

bool windows_reads_as_same(const char* a, const char* b)
{
    const unsigned char* left = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* right = reinterpret_cast<const unsigned char*>(b);
    for (; *left != '\0' && *right != '\0'; left++, right++) {
        if (folded_letter_case(*left) != folded_letter_case(*right))
            return false;
    }
    return *left == *right;
}
