// The check run in the test's own process, its output caught.
#ifndef TESTS_CHECK_CAPTURE_H
#define TESTS_CHECK_CAPTURE_H

#include <vector>

#include "spawn.h"

// Runs the check with `arguments` and its standard output and error caught.
Outcome run_check_captured(std::vector<const char*> arguments);

#endif
