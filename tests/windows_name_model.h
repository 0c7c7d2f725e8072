// How Windows reads a name, written apart from the tool's own code, for the
// tests and fuzz targets to check it against.
#ifndef TESTS_WINDOWS_NAME_MODEL_H
#define TESTS_WINDOWS_NAME_MODEL_H

#include <string>
#include <vector>

// The lead bytes of the double-byte ANSI code pages, as their tables give
// them; a single-byte code page and UTF-8 have none.
inline bool model_is_lead_byte(unsigned code_page, unsigned char byte)
{
    switch (code_page) {
    case 932:
        return (byte >= 0x81 && byte <= 0x9f) || (byte >= 0xe0 && byte <= 0xfc);
    case 936:
    case 949:
    case 950:
        return byte >= 0x81 && byte <= 0xfe;
    default:
        return false;
    }
}

// The name's characters: a lead byte and the byte after it are one; a lead
// byte at the very end is a character of its own, half of one.
inline std::vector<std::string> model_characters(const std::string& name, unsigned code_page)
{
    std::vector<std::string> characters;
    for (std::size_t i = 0; i < name.size(); i++) {
        bool pair = model_is_lead_byte(code_page, static_cast<unsigned char>(name[i])) &&
                    i + 1 < name.size();
        characters.push_back(name.substr(i, pair ? 2 : 1));
        i += pair ? 1 : 0;
    }
    return characters;
}

// No file name holds a byte below 0x20 nor any of \ / : * ? " < > | as a
// character of its own.
inline bool model_can_hold(const std::string& character, unsigned code_page)
{
    if (character.size() != 1)
        return true;
    unsigned char byte = static_cast<unsigned char>(character[0]);
    return byte >= 0x20 && std::string("\\/:*?\"<>|").find(character[0]) == std::string::npos &&
           !model_is_lead_byte(code_page, byte);
}

// Read as listed: every character can be held, and no trailing dot or space,
// which Windows drops.
inline bool model_addressable(const std::string& name, unsigned code_page = 28591)
{
    std::vector<std::string> characters = model_characters(name, code_page);
    for (const std::string& character : characters) {
        if (!model_can_hold(character, code_page))
            return false;
    }
    return !characters.empty() && characters.back() != "." && characters.back() != " ";
}

// ASCII letter case aside, two names are one; the bytes of a double-byte
// character are never letters. Folded to lower case, as the tool folds, so
// that folded names also sort as the tool sorts them.
inline std::string model_folded(const std::string& name, unsigned code_page = 28591)
{
    std::string folded;
    for (std::string character : model_characters(name, code_page)) {
        if (character.size() == 1 && character[0] >= 'A' && character[0] <= 'Z')
            character[0] = static_cast<char>(character[0] - 'A' + 'a');
        folded += character;
    }
    return folded;
}

#endif
