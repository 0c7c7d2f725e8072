// The check program: what a run of the tool would do now, and why, with
// nothing changed.
#ifndef CHECK_RUN_CHECK_H
#define CHECK_RUN_CHECK_H

#include "common/front_end.h"

// Plans the run as the tool does, looks at what the rename would meet and
// prints the report; answers a CheckStatus. Takes -h, --help, /? and
// --version; any other argument is a usage error.
// `argv` as bytes (the host's command line), read as read_arguments reads
// them; run_check_read over arguments already read (Windows: the wide
// command line).
int run_check(int argc, const char* const* argv);
int run_check_read(const ProgramArguments& arguments);

#endif
