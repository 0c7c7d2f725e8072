#include "windows_names.h"

#include <cstdint>
#include <cstring>

#include "../platform/platform.h"
#include "common/name_order.h"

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

static WCHAR upper_ascii(WCHAR value)
{
    return value >= 'a' && value <= 'z' ? static_cast<WCHAR>(value - 'a' + 'A') : value;
}

// A digit as the device names take it: 0 to 9, or a superscript 1, 2 or 3.
static bool is_device_digit(WCHAR value)
{
    return (value >= '0' && value <= '9') || value == 0x00B9 || value == 0x00B2 || value == 0x00B3;
}

bool is_device_name(const WCHAR* name, std::size_t length)
{
    std::size_t stem = 0;
    while (stem < length && name[stem] != '.')
        stem++;
    while (stem > 0 && name[stem - 1] == ' ')
        stem--;
    WCHAR upper[8];
    if (stem < 3 || stem > sizeof upper / sizeof upper[0])
        return false;
    for (std::size_t at = 0; at < stem; at++)
        upper[at] = upper_ascii(name[at]);
    static const char* const devices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (const char* device : devices) {
        std::size_t at = 0;
        while (at < stem && device[at] != '\0' && upper[at] == static_cast<WCHAR>(device[at]))
            at++;
        if (at == stem && device[at] == '\0')
            return true;
    }
    const bool numbered = (upper[0] == 'C' && upper[1] == 'O' && upper[2] == 'M') ||
                          (upper[0] == 'L' && upper[1] == 'P' && upper[2] == 'T');
    return numbered && stem == 4 && is_device_digit(upper[3]);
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

// Eight bytes at a time while they are all ASCII, where a word's first byte
// is its lowest; any byte of 0x80 or above, which may lead a double-byte
// character, hands over to the byte-by-byte reading from there. A name of
// ASCII alone ends within its first 128 bytes, and so does any comparison
// with a bound that fits a PathBuffer, so no word is read from past them.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr bool words_are_little_endian = true;
#else
constexpr bool words_are_little_endian = false;
#endif

typedef std::uint64_t Word;
constexpr Word each_byte = 0x0101010101010101u;
constexpr Word high_bits = 0x8080808080808080u;

static Word load_word(const unsigned char* at)
{
    Word word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// The high bit of every byte that is not zero; no carry crosses a byte.
static Word nonzero_bytes(Word word)
{
    return (((word & ~high_bits) + ~high_bits) | word) & high_bits;
}

// Every byte below 0x80: 'A' to 'Z' become 'a' to 'z'. Adding 0x3F sets a
// byte's high bit from 'A' up, adding 0x25 from just past 'Z' up.
static Word folded_word(Word word)
{
    const Word from_a = word + each_byte * (0x80 - 'A');
    const Word past_z = word + each_byte * (0x80 - 'Z' - 1);
    return word | ((from_a & ~past_z & high_bits) >> 2);
}

static std::size_t first_marked_byte(Word marks)
{
    return static_cast<std::size_t>(__builtin_ctzll(marks)) / 8;
}

bool fold_letter_case(const char* name, PathBuffer& folded, std::size_t* length)
{
    const unsigned char* in = reinterpret_cast<const unsigned char*>(name);
    // Written before it is read: callers may hand over scratch storage.
    // cppcheck-suppress ctuuninitvar
    unsigned char* out = reinterpret_cast<unsigned char*>(folded.text);
    std::size_t i = 0;
    for (; words_are_little_endian && i + sizeof(Word) <= sizeof folded.text; i += sizeof(Word)) {
        const Word word = load_word(in + i);
        if ((word & high_bits) != 0)
            break;
        const Word lower = folded_word(word);
        std::memcpy(out + i, &lower, sizeof lower);
        const Word ends = ~nonzero_bytes(word) & high_bits;
        if (ends == 0)
            continue;
        if (length != nullptr)
            *length = i + first_marked_byte(ends);
        return true;
    }
    for (; i < sizeof folded.text; i++) {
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
    std::size_t i = 0;
    for (; words_are_little_endian && i + sizeof(Word) <= path_buffer_size; i += sizeof(Word)) {
        const Word word = load_word(in + i);
        if ((word & high_bits) != 0)
            break;
        // The first byte that differs, or that ends the name.
        const Word marks = nonzero_bytes(folded_word(word) ^ load_word(against + i)) |
                           (~nonzero_bytes(word) & high_bits);
        if (marks == 0)
            continue;
        const std::size_t at = i + first_marked_byte(marks);
        return static_cast<int>(lower_case.of[in[at]]) - static_cast<int>(against[at]);
    }
    for (;; i++) {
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
