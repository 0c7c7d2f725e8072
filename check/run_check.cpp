#include "run_check.h"

#include <cstring>

#include "archive/archive_plan.h"
#include "archive_listing.h"
#include "archive_version.h"
#include "check_json.h"
#include "check_report.h"
#include "rename_probe.h"
#include "common/front_end.h"
#include "common/report_output.h"
#include "common/word_ids.h"

// The syntax, which stays as it is in every language.
static const char check_syntax[] =
    "archive-user-db-check [--english] [--json | -h | --help | /? | --version]";

static const char check_program[] = "archive-user-db-check";

static void print_help()
{
    write_words(standard_output, WORDS_USAGE, {check_syntax});
    write_words_lines(standard_output, WORDS_CHECK_HELP);
}

static int refuse(const UsageRefusal& refusal)
{
    write_usage_refusal(check_program, refusal, check_syntax);
    return check_usage_error;
}

static int answer_argument(const char* argument)
{
    if (is_help(argument)) {
        print_help();
        return 0;
    }
    if (std::strcmp(argument, "--version") == 0) {
        write_line(standard_output, {check_program, " ", archive_version});
        return 0;
    }
    return refuse({refused_unknown, argument, nullptr, 0});
}

int run_check(int argc, const char* const* argv)
{
    ProgramArguments arguments;
    read_arguments(argc, argv, arguments);
    return run_check_read(arguments);
}

// --english, once and anywhere, and at most one other argument.
int run_check_read(const ProgramArguments& arguments)
{
    bool english = false;
    const char* request = nullptr;
    UsageRefusal refusal = {};
    bool refused = false;
    for (int at = 1; at < arguments.argc; at++) {
        const char* argument = arguments.argv[at];
        const bool is_english = std::strcmp(argument, "--english") == 0;
        if (is_english && !english) {
            english = true;
        } else if (refused) {
            continue;
        } else if (is_english || (request != nullptr && std::strcmp(argument, request) == 0)) {
            refusal = {refused_repeated, argument, nullptr, 0};
            refused = true;
        } else if (request == nullptr) {
            request = argument;
        } else {
            refusal = {refused_combined, argument, request, 0};
            refused = true;
        }
    }
    begin_output(english);
    if (refused)
        return refuse(refusal);
    const bool json = request != nullptr && std::strcmp(request, "--json") == 0;
    if (request != nullptr && !json)
        return unless_output_lost(answer_argument(request), check_program);

    ArchivePlan plan;
    plan_archive(plan);
    RenameProspect prospect;
    probe_rename(plan, prospect);
    ArchiveListing archives;
    list_archives(plan, archives);
    ProfileLocation location;
    locate_profile(plan, location);
    return unless_output_lost(json ? report_plan_json(plan, prospect, archives, location)
                                   : report_plan(plan, prospect, archives, location),
                              check_program);
}
