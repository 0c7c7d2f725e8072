// How often the twin watch's filter answers "maybe" for a name that is not
// there, once 100,000 names have gone past the watch: every one listed
// before any folder, so that none is ruled out and all but the watch's own
// are filtered. Each name asked after them sorts within the filter's range.
#include <cstdio>

#include "archive/twin_watch.h"

int main()
{
    static TwinWatch watch;
    PathBuffer none;
    clear_path_buffer(none);
    start_twin_watch(watch);
    const int listed = 100000;
    PathBuffer name;
    for (int i = 0; i < listed; i++) {
        std::snprintf(name.text, sizeof name.text, "Profile%06d", 2 * i);
        watch_listed_name(watch, name.text, none.text);
    }
    int maybe = 0;
    int asked = 0;
    PathBuffer twin;
    for (int i = 0; i < listed - 1; i++, asked++) {
        std::snprintf(name.text, sizeof name.text, "profile%06d", 2 * i + 1);
        maybe += find_twin(watch, name.text, twin) == twin_possible ? 1 : 0;
    }
    std::printf("%d filtered, %d bits, %u hashes: maybe for %d of %d names not there\n",
                listed - static_cast<int>(twin_watch_capacity), static_cast<int>(twin_filter_bits),
                twin_filter_hashes, maybe, asked);
    return 0;
}
