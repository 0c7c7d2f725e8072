#include "run_check.h"

#include <cstring>

#include "archive/archive_plan.h"
#include "archive_listing.h"
#include "archive_version.h"
#include "check_json.h"
#include "check_report.h"
#include "rename_probe.h"
#include "common/report_output.h"
#include "common/word_ids.h"

// The syntax, which stays as it is in every language.
static const char check_syntax[] =
    "archive-user-db-check [--english] [--json | -h | --help | /? | --version]";

static void print_usage(OutputStream stream)
{
    write_words(stream, WORDS_USAGE, {check_syntax});
}

static void print_help()
{
    print_usage(standard_output);
    write_words_lines(standard_output, WORDS_CHECK_HELP);
}

static bool is_help(const char* argument)
{
    return std::strcmp(argument, "-h") == 0 || std::strcmp(argument, "--help") == 0 ||
           std::strcmp(argument, "/?") == 0;
}

// What was asked for, or 4 when it could not all be written: a script must
// not read a lost report as an answer. Standard error may still say why.
static int unless_output_lost(int status)
{
    std::uint32_t error = 0;
    if (!standard_output_lost(error))
        return status;
    write_words(standard_error, WORDS_OUTPUT_LOST, {"archive-user-db-check", decimal(error).text});
    return check_output_lost;
}

static int answer_argument(const char* argument)
{
    if (is_help(argument)) {
        print_help();
        return 0;
    }
    if (std::strcmp(argument, "--version") == 0) {
        write_line(standard_output, {"archive-user-db-check ", archive_version});
        return 0;
    }
    print_usage(standard_error);
    return check_usage_error;
}

// --english, once and anywhere, and at most one other argument.
int run_check(int argc, const char* const* argv)
{
    bool english = false;
    const char* request = nullptr;
    bool too_many = false;
    for (int at = 1; at < argc; at++) {
        if (std::strcmp(argv[at], "--english") == 0 && !english)
            english = true;
        else if (request == nullptr)
            request = argv[at];
        else
            too_many = true;
    }
    begin_output(english);
    if (too_many) {
        print_usage(standard_error);
        return check_usage_error;
    }
    const bool json = request != nullptr && std::strcmp(request, "--json") == 0;
    if (request != nullptr && !json)
        return unless_output_lost(answer_argument(request));

    ArchivePlan plan;
    plan_archive(plan);
    RenameProspect prospect;
    probe_rename(plan, prospect);
    ArchiveListing archives;
    list_archives(plan, archives);
    ProfileLocation location;
    locate_profile(plan, location);
    return unless_output_lost(json ? report_plan_json(plan, prospect, archives, location)
                                   : report_plan(plan, prospect, archives, location));
}
