// The JSON reports: one object on one line, ASCII only, at most 2,046 bytes
// (2,048 with its CR LF), built in a fixed buffer as its fields come.
#ifndef COMMON_JSON_OBJECT_H
#define COMMON_JSON_OBJECT_H

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

constexpr std::size_t json_object_room = 2046;
constexpr std::size_t json_depth_limit = 4;

struct JsonObject {
    char text[json_object_room];
    std::size_t length;
    std::size_t depth;              // objects and arrays open, the outermost among them
    bool first[json_depth_limit];   // whether the open one has no member yet
    char closers[json_depth_limit]; // '}' or ']' for each open one
    bool overflowed;                // a field did not fit: the object is not to be written
};

// "{", the object's own opening.
void begin_json(JsonObject& object);

// Each adds `key` and its value to the open object (`key` null inside an
// array: the value alone). Text values are outside text, a name in the
// code page the reports show names in: each printable ASCII character is
// itself ('"' and '\' escaped), every other character a "\u" escape of its
// UTF-16 units, and a byte that is no character of the code page "\udcXX",
// XX the byte (the lone low surrogate Python's "surrogateescape" reads back
// as that byte). A field that would not fit, with room kept for closing
// every open bracket, marks the object overflowed and adds nothing.
void json_number(JsonObject& object, const char* key, std::uint64_t value);
void json_bool(JsonObject& object, const char* key, bool value);
void json_null(JsonObject& object, const char* key);
void json_text(JsonObject& object, const char* key, const char* value);
void json_open_object(JsonObject& object, const char* key);
void json_open_array(JsonObject& object, const char* key);
void json_close(JsonObject& object);

// A text member (`key` null: an element of the open array), only if it fits
// with `keep` bytes left over for what is still to come, beyond the closing
// brackets: false, and nothing added, if not. For a list that is cut, or a
// field left out, never a name.
bool json_text_if_room(JsonObject& object, const char* key, const char* value, std::size_t keep);

// The same for wide text (a path Windows answered in wide characters): each
// printable ASCII character itself, every other unit a "\u" escape.
bool json_wide_text_if_room(JsonObject& object, const char* key, const WCHAR* value,
                            std::size_t keep);

// The bytes a text member takes after a first one: its comma, key and value.
std::size_t json_member_size(const char* key, const char* value);

// Closes what is open and writes the object as one line to standard output.
// False when it overflowed (nothing written) or the write failed; either
// counts as output lost.
bool write_json(JsonObject& object);

#endif
