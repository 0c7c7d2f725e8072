// The check, then the tool, over one planted layout: the same steps and the
// same comparison wherever the programs run (in this process, as another
// account, under Wine).
#ifndef TESTS_CHECK_THEN_RUN_H
#define TESTS_CHECK_THEN_RUN_H

#include <functional>
#include <string>

#include "spawn.h"
#include "temp_folder.h"

struct CheckThenRunSteps {
    // Lays the layout out from nothing; called again for each attempt.
    std::function<void()> plant;
    std::function<Tree()> snapshot;
    std::function<Outcome()> check;
    std::function<Outcome()> tool;
    // The stamp the programs' clock gives now.
    std::function<std::string()> stamp_now;
};

struct CheckThenRun {
    bool ran; // false when planting failed, or no attempt ran both programs within a minute
    Outcome check;
    Outcome tool;
    Tree before;       // as planted
    Tree after_check;  // after the check, before the tool
    Tree after;        // after the tool
    std::string stamp; // the one minute in which the check and the tool both ran
    // The entry the tool renamed, as single_rename_of finds it; "" for none.
    std::string renamed;
};

// Plants, snapshots, runs the check and then the tool, and snapshots again.
// An attempt over which the minute changed proves nothing (the check named
// one archive, the tool may have taken another): it is planted and run
// again, three attempts at most; so is one in which a program ended with
// status 1, silent, having changed nothing (Wine could not start it), and
// one in which a program ended with status 127 after the dynamic linker's
// "Inconsistency detected by ld.so: ... Assertion `...' failed!" (Wine's
// loader failing as the process ended).
CheckThenRun check_then_run(const CheckThenRunSteps& steps);

// Whether `outcome` is that of a program the dynamic linker under Wine's
// loader failed as it ended: status 127 after its own assertion
// ("Inconsistency detected by ld.so: ...: Assertion `...' failed!").
bool loader_asserted(const Outcome& outcome);

// The user.mdb of `before` (a file, or a folder with everything in it) that
// `after` holds under its archive name for `stamp` in the same folder, bytes
// intact, with nothing else changed and nothing replaced; "" when the trees
// differ in any other way, or not at all.
std::string single_rename_of(const Tree& before, const Tree& after, const std::string& stamp);

// What the run shows against the programs' promises, one problem a line; ""
// when none: the check changed nothing and gave a verdict with a status of 0
// to 2; the tool was silent and exited 0; it made the one rename exactly when
// the check said 0, and otherwise changed nothing.
std::string disagreements(const CheckThenRun& run);

// The report's verdict line, without its line end; "" without one.
std::string verdict_of(const std::string& report);

// The paths of `tree`, one an indented line.
std::string describe_tree(const Tree& tree);

#endif
