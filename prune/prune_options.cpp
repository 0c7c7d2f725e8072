/*
 * Turns the argument vector into one PruneOptions value and prints nothing itself. It finds
 * --english first, so the language is known even when the rest is refused, then accepts help or
 * version when nothing else is asked, and otherwise walks the arguments once. A refusal returns a
 * fresh value with just the request and the language set, so half-read numbers are dropped.
 */
#include "prune_options.h"

#include <cstring>

#include "retention_rule.h"

// Digits only, no sign, no space, no unit: "30", "030"; at most `limit`.
// A run that removes files must not guess what "3O" or "1e3" meant.
static bool read_count(const char* text, std::uint32_t limit, std::uint32_t& value)
{
    value = 0;
    if (text == nullptr || *text == '\0')
        return false;
    for (const char* next = text; *next != '\0'; next++) {
        if (*next < '0' || *next > '9')
            return false;
        value = value * 10 + static_cast<std::uint32_t>(*next - '0');
        // Checking after each digit keeps the sum from overflowing: with a limit of 9999, at most
        // 9999 * 10 + 9 = 99999 is formed before the refusal. Leading zeros add nothing.
        if (value > limit)
            return false;
    }
    return value >= 1;
}

static bool is_help(const char* argument)
{
    return std::strcmp(argument, "-h") == 0 || std::strcmp(argument, "--help") == 0 ||
           std::strcmp(argument, "/?") == 0;
}

// The first "--english", which counts with whatever else is asked; 0 for
// none. A second one is an argument like any other, and a usage error.
static int english_at(int argc, const char* const* argv)
{
    for (int at = 1; at < argc; at++) {
        if (std::strcmp(argv[at], "--english") == 0)
            return at;
    }
    return 0;
}

static PruneOptions usage_error(bool english)
{
    PruneOptions options = {};
    options.request = prune_request_usage_error;
    options.english = english;
    return options;
}

PruneOptions read_prune_options(int argc, const char* const* argv)
{
    PruneOptions options = {};
    options.request = prune_request_run;
    const int english = english_at(argc, argv);
    options.english = english != 0;
    // Steps over a leading --english: "--english --help" looks at argv[2], "--help --english" at
    // argv[1].
    const int first = english == 1 ? 2 : 1;
    if (argc - (english != 0) == 2 && is_help(argv[first])) {
        options.request = prune_request_help;
        return options;
    }
    if (argc - (english != 0) == 2 && std::strcmp(argv[first], "--version") == 0) {
        options.request = prune_request_version;
        return options;
    }
    bool keep_given = false;
    bool max_age_given = false;
    for (int at = 1; at < argc; at++) {
        if (at == english)
            continue;
        const char* argument = argv[at];
        // Null at the end of the line or when --english comes next, so "--keep --english 5" is a
        // usage error: read_count refuses null.
        const char* value = at + 1 < argc && at + 1 != english ? argv[at + 1] : nullptr;
        if (std::strcmp(argument, "--keep") == 0 && !keep_given) {
            if (!read_count(value, keep_limit, options.keep))
                return usage_error(options.english);
            keep_given = true;
            at++;
        } else if (std::strcmp(argument, "--max-age") == 0 && !max_age_given) {
            if (!read_count(value, max_age_limit, options.max_age_days))
                return usage_error(options.english);
            max_age_given = true;
            at++;
        } else if (std::strcmp(argument, "--dry-run") == 0 && !options.dry_run) {
            options.dry_run = true;
        } else if (std::strcmp(argument, "--json") == 0 && !options.json) {
            options.json = true;
        } else {
            // A repeated option lands here too, since each branch above also tests that its option
            // has not been seen.
            return usage_error(options.english);
        }
    }
    return keep_given ? options : usage_error(options.english);
}
