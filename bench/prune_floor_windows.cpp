// The least a prune could do on Windows: list one folder once with the ANSI
// calls, keep the names of its archives, remove all but the newest N with
// DeleteFileA. No look-ups, no name rules, no fixed memory: the floor the
// prune program's whole run under Wine is measured against.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const std::size_t keep = std::strtoul(argv[2], nullptr, 10);
    const std::string folder = argv[1];
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return 1;
    std::vector<std::string> archives;
    do {
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
            std::strncmp(entry.cFileName, "user_", 5) == 0 && std::strlen(entry.cFileName) == 22)
            archives.push_back(entry.cFileName);
    } while (FindNextFileA(search, &entry));
    FindClose(search);
    std::sort(archives.begin(), archives.end());
    for (std::size_t i = 0; i + keep < archives.size(); i++) {
        if (!DeleteFileA((folder + "\\" + archives[i]).c_str()))
            return 1;
    }
    return 0;
}
