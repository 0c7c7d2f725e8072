#include "twin_watch.h"

#include <cstring>

#include "common/name_order.h"
#include "windows_names.h"

void start_twin_watch(TwinWatch& watch)
{
    watch.count = 0;
    watch.least = 0;
    watch.greatest = 0;
    watch.any_filtered = false;
}

// A name of `length` bytes that is known to fit, with its NUL: what lies
// after the NUL is never read.
static void copy_fitting(PathBuffer& buffer, const char* name, std::size_t length)
{
    std::memcpy(buffer.text, name, length + 1);
}

// A 64-bit hash of a folded name held in a PathBuffer, eight bytes at a
// time; no byte past its `length` is read into it.
static std::uint64_t hash_of(const char* folded, std::size_t length)
{
    std::uint64_t hash = 0x9e3779b97f4a7c15u ^ length;
    std::size_t at = 0;
    for (; at + 8 <= length; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, folded + at, sizeof word);
        hash = (hash ^ word) * 0xff51afd7ed558ccdu;
        hash ^= hash >> 32;
    }
    std::uint64_t tail = 0;
    for (; at < length; at++)
        tail = tail << 8 | static_cast<unsigned char>(folded[at]);
    hash = (hash ^ tail) * 0xff51afd7ed558ccdu;
    hash ^= hash >> 33;
    hash *= 0xc4ceb9fe1a85ec53u;
    return hash ^ (hash >> 33);
}

// The filter is blocked to the word: a name's bits all lie in one 64-bit
// word, chosen by the hash's low bits, each of the others placed by six
// more of them, so that a name costs one read and one write.
constexpr std::uint32_t filter_words = twin_filter_bits / 64;
static_assert((filter_words & (filter_words - 1)) == 0, "the word is chosen by a mask");
static_assert(twin_filter_hashes * 6 + 15 <= 64, "the hash places every bit");

static std::uint32_t word_of(std::uint64_t hash)
{
    return static_cast<std::uint32_t>(hash) & (filter_words - 1);
}

static std::uint64_t bits_of(std::uint64_t hash)
{
    std::uint64_t bits = 0;
    for (unsigned i = 0; i < twin_filter_hashes; i++)
        bits |= std::uint64_t{1} << ((hash >> (64 - 6 * (i + 1))) & 63);
    return bits;
}

static void filter_name(TwinWatch& watch, const char* folded, std::size_t length)
{
    if (!watch.any_filtered) {
        // Cleared on first use only: most listings never overflow the watch,
        // and then its pages are never touched.
        std::memset(watch.filtered, 0, sizeof watch.filtered);
        copy_fitting(watch.least_filtered, folded, length);
        copy_fitting(watch.greatest_filtered, folded, length);
        watch.any_filtered = true;
    } else if (compare_names(folded, watch.greatest_filtered.text) > 0) {
        copy_fitting(watch.greatest_filtered, folded, length);
    } else if (compare_names(folded, watch.least_filtered.text) < 0) {
        copy_fitting(watch.least_filtered, folded, length);
    }
    const std::uint64_t hash = hash_of(folded, length);
    watch.filtered[word_of(hash)] |= bits_of(hash);
}

static bool may_be_filtered(const TwinWatch& watch, const char* folded, std::size_t length)
{
    if (!watch.any_filtered || compare_names(folded, watch.least_filtered.text) < 0 ||
        compare_names(folded, watch.greatest_filtered.text) > 0)
        return false;
    const std::uint64_t hash = hash_of(folded, length);
    const std::uint64_t bits = bits_of(hash);
    return (watch.filtered[word_of(hash)] & bits) == bits;
}

static void find_extremes(TwinWatch& watch)
{
    watch.least = 0;
    watch.greatest = 0;
    for (std::size_t i = 1; i < watch.count; i++) {
        if (compare_names(watch.kept[i].folded.text, watch.kept[watch.least].folded.text) < 0)
            watch.least = i;
        if (compare_names(watch.kept[i].folded.text, watch.kept[watch.greatest].folded.text) > 0)
            watch.greatest = i;
    }
}

// Forgets the kept names that the invariant rules out beside `greatest`.
// Run only when the watch is full: until then a stale name costs nothing.
static void prune(TwinWatch& watch, const char* greatest)
{
    if (compare_names(watch.kept[watch.least].folded.text, greatest) >= 0)
        return;
    std::size_t left = 0;
    for (std::size_t i = 0; i < watch.count; i++) {
        if (compare_names(watch.kept[i].folded.text, greatest) >= 0)
            watch.kept[left++] = watch.kept[i];
    }
    watch.count = left;
    find_extremes(watch);
}

// Of the kept names and this one, the one whose folded name sorts last goes
// to the filter when the watch is full: a choice sorts at or after every
// folder listed so far, so the names most likely to be its twin are the
// last in order, and the filter's range is kept tight at its lower end.
static void keep(TwinWatch& watch, const char* name, const char* folded, std::size_t length)
{
    if (watch.count == twin_watch_capacity) {
        WatchedName& last = watch.kept[watch.greatest];
        if (compare_names(folded, last.folded.text) >= 0) {
            filter_name(watch, folded, length);
            return;
        }
        filter_name(watch, last.folded.text, std::strlen(last.folded.text));
        copy_fitting(last.name, name, length);
        copy_fitting(last.folded, folded, length);
        find_extremes(watch);
        return;
    }
    const std::size_t at = watch.count++;
    copy_fitting(watch.kept[at].name, name, length);
    copy_fitting(watch.kept[at].folded, folded, length);
    if (at == 0 || compare_names(folded, watch.kept[watch.least].folded.text) < 0)
        watch.least = at;
    if (at == 0 || compare_names(folded, watch.kept[watch.greatest].folded.text) > 0)
        watch.greatest = at;
}

void watch_listed_name(TwinWatch& watch, const char* name, const char* greatest)
{
    // Most entries end here, folded only as far as their first difference.
    if (compare_folded_name(name, greatest) < 0)
        return;
    // A name too long to hold is no twin of a choice that can be used.
    PathBuffer folded;
    std::size_t length = 0;
    if (!fold_letter_case(name, folded, &length))
        return;
    if (watch.count == twin_watch_capacity)
        prune(watch, greatest);
    keep(watch, name, folded.text, length);
}

void watch_greatest_rose(TwinWatch& watch, const char* former, const char* greatest)
{
    watch_listed_name(watch, former, greatest);
}

TwinAnswer find_twin(const TwinWatch& watch, const char* choice, PathBuffer& twin)
{
    PathBuffer folded;
    std::size_t length = 0;
    if (!fold_letter_case(choice, folded, &length))
        return no_twin;
    for (std::size_t i = 0; i < watch.count; i++) {
        if (names_are_equal(watch.kept[i].folded.text, folded.text)) {
            copy_into_path_buffer(twin, watch.kept[i].name.text);
            return twin_found;
        }
    }
    return may_be_filtered(watch, folded.text, length) ? twin_possible : no_twin;
}
