// set_attributes PATH hidden|system...
// Adds the named attributes to PATH and checks that they took.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: set_attributes PATH hidden|system...\n");
        return 90;
    }
    DWORD current = GetFileAttributesA(argv[1]);
    if (current == INVALID_FILE_ATTRIBUTES) {
        std::fprintf(stderr, "set_attributes: no %s: error %lu\n", argv[1], GetLastError());
        return 91;
    }
    DWORD wanted = current;
    for (int i = 2; i < argc; i++) {
        if (std::strcmp(argv[i], "hidden") == 0)
            wanted |= FILE_ATTRIBUTE_HIDDEN;
        else if (std::strcmp(argv[i], "system") == 0)
            wanted |= FILE_ATTRIBUTE_SYSTEM;
        else
            return 90;
    }
    if (!SetFileAttributesA(argv[1], wanted) || GetFileAttributesA(argv[1]) != wanted) {
        std::fprintf(stderr, "set_attributes: %s did not take them: error %lu\n", argv[1],
                     GetLastError());
        return 92;
    }
    return 0;
}
