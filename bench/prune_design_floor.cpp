// The floor of the prune's own design, with nothing else of the program: one
// folder held open and listed twice through it, the N greatest stamps kept
// in a fixed min-heap and each kept one looked at once the first listing has
// ended, and each archive below them looked at relative to the folder when
// it is opened and again just before it is removed (fstatat), then removed
// relative to the folder (unlinkat), a line written for each. No identity,
// no plan, no words, no name rule beyond the archive's length and prefix:
// what any prune that confirms what it removes must do.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

static std::uint64_t heap[9999];
static std::size_t held = 0;

static std::uint64_t stamp_of(const char* name)
{
    std::uint64_t stamp = 0;
    for (const char* at = name + 5; at < name + 18; at++) {
        if (*at != '_')
            stamp = stamp * 10 + static_cast<std::uint64_t>(*at - '0');
    }
    return stamp;
}

static void swap(std::uint64_t& a, std::uint64_t& b)
{
    const std::uint64_t was = a;
    a = b;
    b = was;
}

static void keep(std::uint64_t stamp, std::size_t most)
{
    if (held < most) {
        std::size_t at = held++;
        heap[at] = stamp;
        while (at > 0 && heap[(at - 1) / 2] > heap[at]) {
            swap(heap[(at - 1) / 2], heap[at]);
            at = (at - 1) / 2;
        }
        return;
    }
    if (stamp <= heap[0])
        return;
    heap[0] = stamp;
    for (std::size_t at = 0;;) {
        std::size_t least = at;
        const std::size_t left = 2 * at + 1;
        if (left < held && heap[left] < heap[least])
            least = left;
        if (left + 1 < held && heap[left + 1] < heap[least])
            least = left + 1;
        if (least == at)
            return;
        swap(heap[least], heap[at]);
        at = least;
    }
}

static bool is_archive(const struct dirent* entry)
{
    return entry->d_type == DT_REG && std::strncmp(entry->d_name, "user_", 5) == 0 &&
           std::strlen(entry->d_name) == 22;
}

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const std::size_t most = std::strtoul(argv[2], nullptr, 10);
    if (most < 1 || most > sizeof heap / sizeof heap[0])
        return 2;
    const int descriptor = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* folder = descriptor < 0 ? nullptr : fdopendir(descriptor);
    if (folder == nullptr)
        return 1;
    std::size_t listed = 0;
    for (const struct dirent* entry = readdir(folder); entry != nullptr; entry = readdir(folder)) {
        if (!is_archive(entry))
            continue;
        listed++;
        keep(stamp_of(entry->d_name), most);
    }
    struct stat status;
    char name[32];
    for (std::size_t at = 0; at < held; at++) {
        const std::uint64_t stamp = heap[at];
        std::snprintf(name, sizeof name, "user_%08llu_%04llu.mdb",
                      static_cast<unsigned long long>(stamp / 10000),
                      static_cast<unsigned long long>(stamp % 10000));
        if (fstatat(descriptor, name, &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(status.st_mode))
            return 1;
    }
    const std::uint64_t threshold = held == most && listed > held ? heap[0] : 0;
    std::size_t removed = 0;
    unsigned long long bytes = 0;
    rewinddir(folder);
    for (const struct dirent* entry = readdir(folder); entry != nullptr; entry = readdir(folder)) {
        if (!is_archive(entry) || stamp_of(entry->d_name) >= threshold)
            continue;
        struct stat opened;
        struct stat named;
        if (fstatat(descriptor, entry->d_name, &opened, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(opened.st_mode) ||
            fstatat(descriptor, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0 ||
            named.st_ino != opened.st_ino || unlinkat(descriptor, entry->d_name, 0) != 0)
            return 1;
        char line[128];
        const int length =
            std::snprintf(line, sizeof line, "removed: %s in folder 1002 (%lld bytes)\n",
                          entry->d_name, static_cast<long long>(opened.st_size));
        if (length < 0 || write(1, line, static_cast<std::size_t>(length)) != length)
            return 1;
        removed++;
        bytes += static_cast<unsigned long long>(opened.st_size);
    }
    closedir(folder);
    std::printf("removed %zu of %zu archives, %llu bytes freed\n", removed, listed, bytes);
    return 0;
}
