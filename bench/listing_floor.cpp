// The least a run could do: list the product folder once, keep the greatest
// folder name, rename its user.mdb without replacing anything. No name
// rules, no twins, no identity: the floor the tool's whole run is measured
// against.
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    DIR* folder = opendir(argv[1]);
    if (folder == nullptr)
        return 1;
    std::string best;
    for (const struct dirent* entry = readdir(folder); entry != nullptr; entry = readdir(folder)) {
        if (entry->d_name[0] != '.' && entry->d_type == DT_DIR && best < entry->d_name)
            best = entry->d_name;
    }
    closedir(folder);

    std::time_t now = std::time(nullptr);
    struct tm local;
    char stamp[32];
    if (localtime_r(&now, &local) == nullptr ||
        std::strftime(stamp, sizeof stamp, "%Y%m%d_%H%M", &local) == 0)
        return 1;
    const std::string base = std::string(argv[1]) + "/" + best + "/user";
    return renameat2(AT_FDCWD, (base + ".mdb").c_str(), AT_FDCWD,
                     (base + "_" + stamp + ".mdb").c_str(), RENAME_NOREPLACE) == 0
               ? 0
               : 1;
}
