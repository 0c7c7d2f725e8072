#include "front_end.h"

#include <cstring>

#include "exact_conversion.h"
#include "word_ids.h"

namespace {

// One argument's form as it is written: whole pieces (a character or an
// escape), and where the last of them that leaves room for "..." ends.
struct FormWriter {
    char* text;
    std::size_t length;
    std::size_t cut_at;
    bool cut;
};

constexpr std::size_t cut_mark_length = 3;

void add_to_form(FormWriter& form, const char* piece, std::size_t size)
{
    if (form.cut)
        return;
    if (form.length + size > argument_room - 1) {
        std::memcpy(form.text + form.cut_at, "...", cut_mark_length);
        form.length = form.cut_at + cut_mark_length;
        form.cut = true;
        return;
    }
    std::memcpy(form.text + form.length, piece, size);
    form.length += size;
    if (form.length <= argument_room - 1 - cut_mark_length)
        form.cut_at = form.length;
}

void add_escape(FormWriter& form, unsigned unit)
{
    char escape[unit_escape_length];
    write_unit_escape(unit, escape);
    add_to_form(form, escape, sizeof escape);
}

bool is_printable_ascii(unsigned unit)
{
    return unit >= 0x20 && unit < 0x7F;
}

// An ASCII character as itself when printable, else its escape.
void add_ascii(FormWriter& form, unsigned unit)
{
    if (!is_printable_ascii(unit)) {
        add_escape(form, unit);
        return;
    }
    const char character = static_cast<char>(unit);
    add_to_form(form, &character, 1);
}

void finish_form(FormWriter& form)
{
    form.text[form.length] = '\0';
}

FormWriter begin_form(ProgramArguments& read, int at)
{
    read.argv[at] = read.forms[at];
    return {read.forms[at], 0, 0, false};
}

int counted(int argc)
{
    return argc < 1 ? 1 : (argc > arguments_read + 1 ? arguments_read + 1 : argc);
}

} // namespace

void read_arguments(int argc, const char* const* argv, ProgramArguments& read)
{
    read.argc = counted(argc);
    read.forms[0][0] = '\0';
    read.argv[0] = read.forms[0];
    for (int at = 1; at < read.argc; at++) {
        FormWriter form = begin_form(read, at);
        const char* text = argv[at];
        const std::size_t length = std::strlen(text);
        std::size_t next = 0;
        while (next < length) {
            const unsigned char lead = static_cast<unsigned char>(text[next]);
            if (lead < 0x80) {
                add_ascii(form, lead);
                next++;
                continue;
            }
            // Beyond ASCII, every unit is escaped, one that decodes to an
            // ASCII unit too: no sequence of bytes is read as an option's.
            const ShownCharacter character = next_character(text, length, next);
            if (character.count == 0)
                add_escape(form, 0xDC00u | lead);
            for (int unit = 0; unit < character.count; unit++)
                add_escape(form, character.units[unit]);
            next += character.size;
        }
        finish_form(form);
    }
}

void read_wide_arguments(int argc, const WCHAR* const* argv, ProgramArguments& read)
{
    read.argc = counted(argc);
    read.forms[0][0] = '\0';
    read.argv[0] = read.forms[0];
    for (int at = 1; at < read.argc; at++) {
        FormWriter form = begin_form(read, at);
        for (const WCHAR* unit = argv[at]; *unit != 0; unit++) {
            const unsigned value = static_cast<unsigned>(*unit);
            if (value < 0x80)
                add_ascii(form, value);
            else
                add_escape(form, value);
        }
        finish_form(form);
    }
}

bool is_help(const char* argument)
{
    return std::strcmp(argument, "-h") == 0 || std::strcmp(argument, "--help") == 0 ||
           std::strcmp(argument, "/?") == 0;
}

void write_usage_refusal(const char* program, const UsageRefusal& refusal, const char* syntax)
{
    const char* argument = refusal.argument != nullptr ? refusal.argument : "";
    const char* other = refusal.other != nullptr ? refusal.other : "";
    const DecimalText limit = decimal(refusal.limit);
    switch (refusal.why) {
    case refused_unknown:
        write_words(standard_error, WORDS_ARGUMENT_UNKNOWN, {program, argument});
        break;
    case refused_repeated:
        write_words(standard_error, WORDS_ARGUMENT_REPEATED, {program, argument});
        break;
    case refused_combined:
        write_words(standard_error, WORDS_ARGUMENT_COMBINED, {program, argument, other});
        break;
    case refused_value:
        write_words(standard_error, WORDS_VALUE_REFUSED, {program, argument, limit.text, other});
        break;
    case refused_no_value:
        write_words(standard_error, WORDS_VALUE_MISSING, {program, argument, limit.text});
        break;
    case refused_keep_absent:
        write_words(standard_error, WORDS_KEEP_ABSENT, {program});
        break;
    }
    write_words(standard_error, WORDS_USAGE, {syntax});
}

int unless_output_lost(int status, const char* program)
{
    std::uint32_t error = 0;
    if (!standard_output_lost(error))
        return status;
    write_words(standard_error, WORDS_OUTPUT_LOST, {program, decimal(error).text});
    return output_lost_status;
}
