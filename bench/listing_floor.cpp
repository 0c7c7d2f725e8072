// The least a run could do: list the product folder once, keep the greatest
// folder name, rename its user.mdb without replacing anything. No name
// rules, no twins, no identity, and nothing but the C library, as the tool
// loads nothing more: the floor the tool's whole run is measured against.
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    DIR* folder = opendir(argv[1]);
    if (folder == NULL)
        return 1;
    char best[256] = "";
    for (const struct dirent* entry = readdir(folder); entry != NULL; entry = readdir(folder)) {
        if (entry->d_name[0] != '.' && entry->d_type == DT_DIR && strcmp(best, entry->d_name) < 0)
            memcpy(best, entry->d_name, strlen(entry->d_name) + 1);
    }
    closedir(folder);

    time_t now = time(NULL);
    struct tm local;
    char stamp[32];
    if (localtime_r(&now, &local) == NULL ||
        strftime(stamp, sizeof stamp, "%Y%m%d_%H%M", &local) == 0)
        return 1;
    char from[4096];
    char to[4096];
    int from_length = snprintf(from, sizeof from, "%s/%s/user.mdb", argv[1], best);
    int to_length = snprintf(to, sizeof to, "%s/%s/user_%s.mdb", argv[1], best, stamp);
    if (from_length < 0 || (size_t)from_length >= sizeof from || to_length < 0 ||
        (size_t)to_length >= sizeof to)
        return 1;
    return renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0 ? 0 : 1;
}
