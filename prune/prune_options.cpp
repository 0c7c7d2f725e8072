#include "prune_options.h"

#include <cstring>

#include "retention_rule.h"

// Digits only, no sign, no space, no unit: "30", "030"; at most `limit`.
// A run that removes files must not guess what "3O" or "1e3" meant. ASCII
// digits alone: a form holds no other character that could pass for one.
static bool read_count(const char* text, std::uint32_t limit, std::uint32_t& value)
{
    value = 0;
    if (*text == '\0')
        return false;
    for (const char* next = text; *next != '\0'; next++) {
        if (*next < '0' || *next > '9')
            return false;
        value = value * 10 + static_cast<std::uint32_t>(*next - '0');
        if (value > limit)
            return false;
    }
    return value >= 1;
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

static PruneOptions usage_error(bool english, const UsageRefusal& refusal)
{
    PruneOptions options = {};
    options.request = prune_request_usage_error;
    options.english = english;
    options.refusal = refusal;
    return options;
}

static bool is_request_alone(const char* argument)
{
    return is_help(argument) || std::strcmp(argument, "--version") == 0;
}

// A count option's value, the next argument unless that is the --english
// that counts apart; false, with why in `refusal`, when it is refused.
static bool read_value(int argc, const char* const* argv, int english, int& at, std::uint32_t limit,
                       std::uint32_t& value, UsageRefusal& refusal)
{
    const char* option = argv[at];
    if (at + 1 >= argc || at + 1 == english) {
        refusal = {refused_no_value, option, nullptr, limit};
        return false;
    }
    at++;
    if (!read_count(argv[at], limit, value)) {
        refusal = {refused_value, option, argv[at], limit};
        return false;
    }
    return true;
}

PruneOptions read_prune_options(int argc, const char* const* argv)
{
    PruneOptions options = {};
    options.request = prune_request_run;
    const int english = english_at(argc, argv);
    options.english = english != 0;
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
    UsageRefusal refusal = {};
    for (int at = 1; at < argc; at++) {
        if (at == english)
            continue;
        const char* argument = argv[at];
        const bool keep = std::strcmp(argument, "--keep") == 0;
        const bool max_age = std::strcmp(argument, "--max-age") == 0;
        const bool dry_run = std::strcmp(argument, "--dry-run") == 0;
        const bool json = std::strcmp(argument, "--json") == 0;
        if ((keep && keep_given) || (max_age && max_age_given) || (dry_run && options.dry_run) ||
            (json && options.json) || (std::strcmp(argument, "--english") == 0)) {
            return usage_error(options.english, {refused_repeated, argument, nullptr, 0});
        }
        if (keep) {
            if (!read_value(argc, argv, english, at, keep_limit, options.keep, refusal))
                return usage_error(options.english, refusal);
            keep_given = true;
        } else if (max_age) {
            if (!read_value(argc, argv, english, at, max_age_limit, options.max_age_days, refusal))
                return usage_error(options.english, refusal);
            max_age_given = true;
        } else if (dry_run) {
            options.dry_run = true;
        } else if (json) {
            options.json = true;
        } else if (is_request_alone(argument)) {
            const int other = at == first ? (at + 1 == english ? at + 2 : at + 1) : first;
            return usage_error(options.english, {refused_combined, argument,
                                                 other < argc ? argv[other] : nullptr, 0});
        } else {
            return usage_error(options.english, {refused_unknown, argument, nullptr, 0});
        }
    }
    return keep_given ? options
                      : usage_error(options.english, {refused_keep_absent, nullptr, nullptr, 0});
}
