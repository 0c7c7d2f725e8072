#include "windows_names.h"

#include <cstring>

#include "../platform/platform.h"
#include "name_order.h"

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

// Each ASCII byte's folded value, NUL and all: one look per byte.
struct LowerCase {
    unsigned char of[0x80];
};

static constexpr LowerCase make_lower_case()
{
    LowerCase table = {};
    for (unsigned i = 0; i < 0x80; i++)
        table.of[i] = static_cast<unsigned char>(i >= 'A' && i <= 'Z' ? i - 'A' + 'a' : i);
    return table;
}

static constexpr LowerCase lower_case = make_lower_case();

bool fold_letter_case(const char* name, PathBuffer& folded, std::size_t* length)
{
    const unsigned char* in = reinterpret_cast<const unsigned char*>(name);
    // Written before it is read: callers may hand over scratch storage.
    // cppcheck-suppress ctuuninitvar
    unsigned char* out = reinterpret_cast<unsigned char*>(folded.text);
    for (std::size_t i = 0; i < sizeof folded.text; i++) {
        const unsigned char value = in[i];
        if (value < 0x80) {
            out[i] = lower_case.of[value];
            if (value != '\0')
                continue;
            if (length != nullptr)
                *length = i;
            return true;
        }
        // A lead byte's partner is copied as it is, never folded.
        out[i] = value;
        if (character_length(in + i) == 2) {
            if (i + 1 == sizeof folded.text)
                break;
            out[i + 1] = in[i + 1];
            i++;
        }
    }
    clear_path_buffer(folded);
    return false;
}

int compare_folded_name(const char* name, const char* bound)
{
    const unsigned char* in = reinterpret_cast<const unsigned char*>(name);
    const unsigned char* against = reinterpret_cast<const unsigned char*>(bound);
    for (std::size_t i = 0;; i++) {
        unsigned value = in[i];
        if (value < 0x80) {
            value = lower_case.of[value];
        } else if (character_length(in + i) == 2) {
            // The lead byte is itself, and its partner, never folded, is
            // compared next as it is.
            if (value != against[i])
                return static_cast<int>(value) - static_cast<int>(against[i]);
            i++;
            value = in[i];
        }
        if (value != against[i])
            return static_cast<int>(value) - static_cast<int>(against[i]);
        if (value == '\0')
            return 0;
    }
}

bool windows_reads_as_same(const char* a, const char* b)
{
    PathBuffer folded_a;
    PathBuffer folded_b;
    if (!fold_letter_case(a, folded_a) || !fold_letter_case(b, folded_b))
        return false;
    return names_are_equal(folded_a.text, folded_b.text);
}
