#include "run_check.h"

#include <cstring>

#include "archive/archive_plan.h"
#include "archive_listing.h"
#include "archive_version.h"
#include "check_json.h"
#include "check_report.h"
#include "rename_probe.h"
#include "common/report_output.h"

static const char usage_line[] =
    "usage: archive-user-db-check [--json | -h | --help | /? | --version]";

static void print_help()
{
    const char* const lines[] = {
        usage_line,
        "Says what archive-user-db would do now for the user who runs this, and why,",
        "without changing anything. Run it as that user. --json writes the same",
        "answer as one line of JSON, for scripts.",
        "",
        "Exit status: 0 a run now would archive the database; 1 it would change",
        "nothing; 2 it would stop before renaming, because something needed for a",
        "safe rename is missing; 3 usage error; 4 this text or the report could not",
        "be written.",
    };
    for (const char* line : lines)
        write_line(standard_output, {line});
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
    write_line(standard_error, {"archive-user-db-check: standard output could not be written "
                                "(error ",
                                decimal(error).text, ")"});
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
    write_line(standard_error, {usage_line});
    return check_usage_error;
}

int run_check(int argc, const char* const* argv)
{
    begin_output();
    if (argc > 2) {
        write_line(standard_error, {usage_line});
        return check_usage_error;
    }
    const bool json = argc == 2 && std::strcmp(argv[1], "--json") == 0;
    if (argc == 2 && !json)
        return unless_output_lost(answer_argument(argv[1]));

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
