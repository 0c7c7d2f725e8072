#include "run_check.h"

#include <cstring>

#include "archive/archive_plan.h"
#include "archive_version.h"
#include "check_report.h"
#include "rename_probe.h"
#include "report_output.h"

static const char usage_line[] = "usage: archive-user-db-check [-h | --help | /? | --version]";

static void print_help()
{
    write_line(standard_output, {usage_line});
    write_line(standard_output,
               {"Says what archive-user-db would do now for the user who runs this, and why,\n"
                "without changing anything. Run it as that user.\n"
                "\n"
                "Exit status: 0 a run now would archive the database; 1 it would change\n"
                "nothing; 2 it would stop before renaming, because something needed for a\n"
                "safe rename is missing; 3 usage error."});
}

static bool is_help(const char* argument)
{
    return std::strcmp(argument, "-h") == 0 || std::strcmp(argument, "--help") == 0 ||
           std::strcmp(argument, "/?") == 0;
}

int run_check(int argc, const char* const* argv)
{
    if (argc > 2) {
        write_line(standard_error, {usage_line});
        return check_usage_error;
    }
    if (argc == 2) {
        if (is_help(argv[1])) {
            print_help();
            return 0;
        }
        if (std::strcmp(argv[1], "--version") == 0) {
            write_line(standard_output, {"archive-user-db-check ", archive_version});
            return 0;
        }
        write_line(standard_error, {usage_line});
        return check_usage_error;
    }

    ArchivePlan plan;
    plan_archive(plan);
    RenameProspect prospect;
    probe_rename(plan, prospect);
    return report_plan(plan, prospect);
}
