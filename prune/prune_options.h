// The prune program's command line.
#ifndef PRUNE_PRUNE_OPTIONS_H
#define PRUNE_PRUNE_OPTIONS_H

#include <cstdint>

#include "common/front_end.h"

enum PruneRequest {
    prune_request_run,
    prune_request_help,
    prune_request_version,
    prune_request_usage_error
};

struct PruneOptions {
    PruneRequest request;
    std::uint32_t keep;         // 1 to keep_limit
    std::uint32_t max_age_days; // 0: no age limit; else 1 to max_age_limit
    bool dry_run;
    bool json;            // one line of JSON for the report
    bool english;         // --english: the words in English, whatever the request
    UsageRefusal refusal; // why, on a usage error
};

// "--keep N [--max-age DAYS] [--dry-run] [--json]" in any order, each once,
// or "--help" (also "-h" and "/?") or "--version" alone; with each,
// "--english" once, anywhere (and on a usage error too). Anything else, no
// --keep, or a value that is not a whole decimal number in range is a usage
// error. The arguments are their forms (common/front_end.h): an option
// name or a number is ASCII, and a look-alike of one is refused.
PruneOptions read_prune_options(int argc, const char* const* argv);

#endif
