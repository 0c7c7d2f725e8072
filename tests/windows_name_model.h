// How Windows reads a name, written apart from the tool's own code, for the
// tests and fuzz targets to check it against.
#ifndef TESTS_WINDOWS_NAME_MODEL_H
#define TESTS_WINDOWS_NAME_MODEL_H

#include <string>

// No file name holds a byte below 0x20 nor any of \ / : * ? " < > |.
inline bool model_can_hold(char byte)
{
    return static_cast<unsigned char>(byte) >= 0x20 &&
           std::string("\\/:*?\"<>|").find(byte) == std::string::npos;
}

// Read as listed: every byte can be held, and no trailing dot or space, which
// Windows drops.
inline bool model_addressable(const std::string& name)
{
    for (char byte : name) {
        if (!model_can_hold(byte))
            return false;
    }
    return !name.empty() && name.back() != '.' && name.back() != ' ';
}

// ASCII letter case aside, two names are one.
inline std::string model_folded(std::string name)
{
    for (char& byte : name) {
        if (byte >= 'a' && byte <= 'z')
            byte = static_cast<char>(byte - 'a' + 'A');
    }
    return name;
}

#endif
