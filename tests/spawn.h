// Runs a program to its end, with its output caught.
#ifndef TESTS_SPAWN_H
#define TESTS_SPAWN_H

#include <string>
#include <vector>

struct Outcome {
    int status; // the exit status; 128 + the signal that ended it; -1 if it could not run
    std::string out;
    std::string err;
};

// Standard input is /dev/null; a run longer than two minutes is killed and
// fails with -1.
Outcome spawn_command(const std::vector<std::string>& command);

#endif
