// The check program: what a run of the tool would do now, and why, with
// nothing changed.
#ifndef CHECK_RUN_CHECK_H
#define CHECK_RUN_CHECK_H

// Plans the run as the tool does, looks at what the rename would meet and
// prints the report; answers a CheckStatus. Takes -h, --help, /? and
// --version; any other argument is a usage error.
int run_check(int argc, const char* const* argv);

#endif
