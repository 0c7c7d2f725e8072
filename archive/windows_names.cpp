#include "windows_names.h"

#include <cstring>

#include "../platform/platform.h"

// The bytes of the character at `at`: two for a lead byte followed by a
// second byte, else one. Every double-byte code page Windows offers as the
// ANSI one has its lead bytes above 0x7F, so ASCII needs no question.
static std::size_t character_length(const unsigned char* at)
{
    if (at[0] < 0x80 || !IsDBCSLeadByteEx(CP_ACP, at[0]))
        return 1;
    return at[1] != '\0' ? 2 : 1;
}

static bool is_lone_lead_byte(const unsigned char* at)
{
    return at[0] >= 0x80 && at[1] == '\0' && IsDBCSLeadByteEx(CP_ACP, at[0]);
}

static bool is_forbidden_character(unsigned char value)
{
    return value < 0x20 || std::strchr("\\/:*?\"<>|", value) != nullptr;
}

bool is_addressable_name(const char* name)
{
    const unsigned char* at = reinterpret_cast<const unsigned char*>(name);
    if (at[0] == '\0')
        return false;
    for (;;) {
        std::size_t length = character_length(at);
        if (length == 1) {
            if (is_forbidden_character(at[0]) || is_lone_lead_byte(at))
                return false;
            if (at[1] == '\0')
                return at[0] != '.' && at[0] != ' ';
        }
        if (at[length] == '\0')
            return true;
        at += length;
    }
}

bool fold_letter_case(const char* name, PathBuffer& folded)
{
    clear_path_buffer(folded);
    const unsigned char* at = reinterpret_cast<const unsigned char*>(name);
    std::size_t used = 0;
    while (*at != '\0') {
        std::size_t length = character_length(at);
        if (used + length >= sizeof folded.text) {
            clear_path_buffer(folded);
            return false;
        }
        unsigned char first = at[0];
        if (length == 1 && first >= 'A' && first <= 'Z')
            first = static_cast<unsigned char>(first - 'A' + 'a');
        folded.text[used] = static_cast<char>(first);
        if (length == 2)
            folded.text[used + 1] = static_cast<char>(at[1]);
        used += length;
        at += length;
    }
    return true;
}

bool windows_reads_as_same(const char* a, const char* b)
{
    PathBuffer folded_a;
    PathBuffer folded_b;
    if (!fold_letter_case(a, folded_a) || !fold_letter_case(b, folded_b))
        return false;
    return std::strcmp(folded_a.text, folded_b.text) == 0;
}
