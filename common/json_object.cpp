#include "json_object.h"

#include <cstring>

#include "exact_conversion.h"
#include "report_output.h"

void begin_json(JsonObject& object)
{
    std::memset(&object, 0, sizeof object);
    object.text[object.length++] = '{';
    object.depth = 1;
    object.first[0] = true;
    object.closers[0] = '}';
}

// Room for `size` more bytes, beyond `keep` and the closing brackets.
static bool has_room(const JsonObject& object, std::size_t size, std::size_t keep)
{
    return !object.overflowed && object.length + size + keep + object.depth <= json_object_room;
}

// A text value's bytes, written into `out` when it is given and counted in
// `size` always: a value is measured first (`out` null), so that it goes
// into the object whole or not at all.
static void put_byte(char* out, std::size_t& size, char value)
{
    if (out != nullptr)
        out[size] = value;
    size++;
}

// One UTF-16 unit: printable ASCII as itself, `"` and `\` escaped, any
// other as JSON's "\u" escape.
static void put_unit(char* out, std::size_t& size, unsigned unit)
{
    if (unit >= 0x20 && unit < 0x7F) {
        if (unit == '"' || unit == '\\')
            put_byte(out, size, '\\');
        put_byte(out, size, static_cast<char>(unit));
        return;
    }
    char escape[unit_escape_length];
    write_unit_escape(unit, escape);
    for (char value : escape)
        put_byte(out, size, value);
}

// The bytes a text value takes in the object, quotes included. A byte that
// is no character of the code page is a lone low surrogate, 0xDC00 and the
// byte, which no character is.
static std::size_t escaped_text(const char* value, char* out)
{
    const std::size_t length = std::strlen(value);
    std::size_t size = 0;
    put_byte(out, size, '"');
    std::size_t at = 0;
    while (at < length) {
        const ShownCharacter next = next_character(value, length, at);
        if (next.count == 0)
            put_unit(out, size, 0xDC00u | static_cast<unsigned char>(value[at]));
        for (int i = 0; i < next.count; i++)
            put_unit(out, size, next.units[i]);
        at += next.size;
    }
    put_byte(out, size, '"');
    return size;
}

// The same for wide text, each unit a character of its own or a half of a
// surrogate pair, which JSON's "\u" escapes give as they are.
static std::size_t escaped_wide_text(const WCHAR* value, char* out)
{
    std::size_t size = 0;
    put_byte(out, size, '"');
    for (const WCHAR* next = value; *next != 0; next++)
        put_unit(out, size, *next);
    put_byte(out, size, '"');
    return size;
}

// The separator and the key of the next member: their bytes.
static std::size_t member_size(const JsonObject& object, const char* key)
{
    const std::size_t separator = object.first[object.depth - 1] ? 0 : 1;
    return separator + (key != nullptr ? std::strlen(key) + 3 : 0);
}

static void put_member(JsonObject& object, const char* key)
{
    if (!object.first[object.depth - 1])
        object.text[object.length++] = ',';
    object.first[object.depth - 1] = false;
    if (key == nullptr)
        return;
    object.text[object.length++] = '"';
    const std::size_t length = std::strlen(key);
    std::memcpy(object.text + object.length, key, length);
    object.length += length;
    object.text[object.length++] = '"';
    object.text[object.length++] = ':';
}

// A member whose value is the literal `value`.
static void json_literal(JsonObject& object, const char* key, const char* value)
{
    const std::size_t length = std::strlen(value);
    if (!has_room(object, member_size(object, key) + length, 0)) {
        object.overflowed = true;
        return;
    }
    put_member(object, key);
    std::memcpy(object.text + object.length, value, length);
    object.length += length;
}

void json_number(JsonObject& object, const char* key, std::uint64_t value)
{
    json_literal(object, key, decimal(value).text);
}

void json_bool(JsonObject& object, const char* key, bool value)
{
    json_literal(object, key, value ? "true" : "false");
}

void json_null(JsonObject& object, const char* key)
{
    json_literal(object, key, "null");
}

static bool text_member(JsonObject& object, const char* key, const char* value, std::size_t keep)
{
    if (!has_room(object, member_size(object, key) + escaped_text(value, nullptr), keep))
        return false;
    put_member(object, key);
    object.length += escaped_text(value, object.text + object.length);
    return true;
}

void json_text(JsonObject& object, const char* key, const char* value)
{
    if (!text_member(object, key, value, 0))
        object.overflowed = true;
}

bool json_text_if_room(JsonObject& object, const char* key, const char* value, std::size_t keep)
{
    return text_member(object, key, value, keep);
}

bool json_wide_text_if_room(JsonObject& object, const char* key, const WCHAR* value,
                            std::size_t keep)
{
    if (!has_room(object, member_size(object, key) + escaped_wide_text(value, nullptr), keep))
        return false;
    put_member(object, key);
    object.length += escaped_wide_text(value, object.text + object.length);
    return true;
}

std::size_t json_member_size(const char* key, const char* value)
{
    return 1 + (key != nullptr ? std::strlen(key) + 3 : 0) + escaped_text(value, nullptr);
}

static void json_open(JsonObject& object, const char* key, char opener, char closer)
{
    if (object.depth >= json_depth_limit || !has_room(object, member_size(object, key) + 1, 0)) {
        object.overflowed = true;
        return;
    }
    put_member(object, key);
    object.text[object.length++] = opener;
    object.first[object.depth] = true;
    object.closers[object.depth] = closer;
    object.depth++;
}

void json_open_object(JsonObject& object, const char* key)
{
    json_open(object, key, '{', '}');
}

void json_open_array(JsonObject& object, const char* key)
{
    json_open(object, key, '[', ']');
}

// The room kept for the closing brackets is always there.
void json_close(JsonObject& object)
{
    if (object.depth <= 1)
        return;
    object.depth--;
    object.text[object.length++] = object.closers[object.depth];
}

bool write_json(JsonObject& object)
{
    if (object.overflowed)
        return refuse_line(standard_output);
    while (object.depth > 0) {
        object.depth--;
        object.text[object.length++] = object.closers[object.depth];
    }
    return write_ready_line(standard_output, object.text, object.length);
}
