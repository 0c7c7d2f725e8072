// The check run in the test's own process, its output caught.
#ifndef TESTS_CHECK_CAPTURE_H
#define TESTS_CHECK_CAPTURE_H

#include <vector>

#include "spawn.h"

// Runs the check with `arguments` and its standard output and error caught.
Outcome run_check_captured(std::vector<const char*> arguments);

// The same for any program's entry, `program` its argv[0].
Outcome run_entry_captured(int (*entry)(int, const char* const*), const char* program,
                           std::vector<const char*> arguments);

#endif
