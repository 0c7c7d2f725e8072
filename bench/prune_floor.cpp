// The least a prune could do: list one folder once, keep the names of its
// archives, remove all but the newest N, each relative to the folder's own
// descriptor. No look-ups, no name rules, no fixed memory: the floor the
// prune program's whole run is measured against.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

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
    DIR* folder = opendir(argv[1]);
    if (folder == nullptr)
        return 1;
    std::vector<std::string> archives;
    for (const struct dirent* entry = readdir(folder); entry != nullptr; entry = readdir(folder)) {
        if (entry->d_type == DT_REG && std::strncmp(entry->d_name, "user_", 5) == 0 &&
            std::strlen(entry->d_name) == 22)
            archives.push_back(entry->d_name);
    }
    std::sort(archives.begin(), archives.end());
    for (std::size_t i = 0; i + keep < archives.size(); i++) {
        if (unlinkat(dirfd(folder), archives[i].c_str(), 0) != 0)
            return 1;
    }
    closedir(folder);
    return 0;
}
