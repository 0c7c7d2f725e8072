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
    // Folding keeps the length: a name that fits folds into one that fits.
    const void* end = std::memchr(name, '\0', sizeof folded.text);
    if (end == nullptr) {
        clear_path_buffer(folded);
        return false;
    }
    const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(end) - name);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(name);
    for (std::size_t i = 0; i < length; i++) {
        unsigned char byte = bytes[i];
        if (byte >= 'A' && byte <= 'Z')
            byte = static_cast<unsigned char>(byte - 'A' + 'a');
        folded.text[i] = static_cast<char>(byte);
        // A lead byte's partner is copied as it is, never folded.
        if (byte >= 0x80 && character_length(bytes + i) == 2) {
            folded.text[i + 1] = name[i + 1];
            i++;
        }
    }
    folded.text[length] = '\0';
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
