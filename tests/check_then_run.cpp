#include "check_then_run.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// `tree` with `from`, and everything below it, renamed to `to`.
Tree renamed(const Tree& tree, const std::string& from, const std::string& to)
{
    Tree result;
    for (const auto& entry : tree) {
        const std::string& path = entry.first;
        // Matching up to the slash keeps neighbours apart: renaming "a/user.mdb" moves
        // "a/user.mdb/x" but not "a/user.mdb.bak".
        if (path == from || path.compare(0, from.size() + 1, from + "/") == 0)
            result[to + path.substr(from.size())] = entry.second;
        else
            result[path] = entry.second;
    }
    return result;
}

// The name must be a whole path component, so "1002/user.mdb" counts and "old_user.mdb" does not.
bool names_database(const std::string& path)
{
    const std::string name = "user.mdb";
    return path == name || (path.size() > name.size() &&
                            path.compare(path.size() - name.size(), name.size(), name) == 0 &&
                            path[path.size() - name.size() - 1] == '/');
}

// Under load, Wine now and then ends a program it could not start with
// status 1 and no output, having run none of it. Neither program ever ends
// so (the tool always exits 0; the check's status 1 comes with its report),
// and a step that changed nothing that way proves nothing either way.
bool never_started(const Outcome& outcome, const Tree& before, const Tree& after)
{
    return outcome.status == 1 && outcome.out.empty() && outcome.err.empty() && before == after;
}

} // namespace

// Under load, the dynamic linker under Wine's loader now and then fails an
// assertion of its own as the process ends ("Inconsistency detected by
// ld.so: dl-....c: N: ...: Assertion `...' failed!", which exits 127).
// Neither program ends with 127 or writes such a line; but the program may
// have done all it would before the end, so the attempt proves nothing, and
// is planted and run again whole.
bool loader_asserted(const Outcome& outcome)
{
    if (outcome.status != 127)
        return false;
    const std::size_t at = outcome.err.find("Inconsistency detected by ld.so: ");
    if (at == std::string::npos)
        return false;
    const std::size_t assertion = outcome.err.find("Assertion `", at);
    const std::size_t end = outcome.err.find('\n', at);
    return assertion != std::string::npos && assertion < end &&
           outcome.err.find("' failed!", assertion) < end;
}

CheckThenRun check_then_run(const CheckThenRunSteps& steps)
{
    CheckThenRun run = {false, {}, {}, {}, {}, {}, {}, {}};
    for (int attempt = 0; attempt < 3; attempt++) {
        steps.plant();
        if (testing::Test::HasFatalFailure())
            return run;
        run.before = steps.snapshot();
        run.stamp = steps.stamp_now();
        run.check = steps.check();
        run.after_check = steps.snapshot();
        run.tool = steps.tool();
        const bool same_minute = steps.stamp_now() == run.stamp;
        run.after = steps.snapshot();
        if (!same_minute)
            continue;
        if (never_started(run.check, run.before, run.after_check) ||
            never_started(run.tool, run.after_check, run.after)) {
            std::printf("a program ended with status 1, silent, having changed nothing: "
                        "not started; planted and run again\n");
            continue;
        }
        if (loader_asserted(run.check) || loader_asserted(run.tool)) {
            std::printf("a program ended with status 127, the dynamic linker's assertion "
                        "failing: planted and run again\n");
            continue;
        }
        run.renamed = single_rename_of(run.before, run.after, run.stamp);
        run.ran = true;
        return run;
    }
    return run;
}

std::string single_rename_of(const Tree& before, const Tree& after, const std::string& stamp)
{
    for (const auto& entry : before) {
        std::string path = entry.first;
        if (!path.empty() && path.back() == '/')
            path.pop_back();
        if (!names_database(path) || after.count(entry.first) != 0)
            continue;
        // Dropping the four characters of ".mdb" turns "1002/user.mdb" into
        // "1002/user_20240307_0905.mdb".
        const std::string archive = path.substr(0, path.size() - 4) + "_" + stamp + ".mdb";
        // If the archive name was already held, as a file or a folder, the rename would replace
        // something and does not count.
        if (before.count(archive) != 0 || before.count(archive + "/") != 0)
            continue;
        // Comparing whole trees also rules out changed bytes and any second change elsewhere.
        if (renamed(before, path, archive) == after)
            return path;
    }
    return "";
}

std::string disagreements(const CheckThenRun& run)
{
    if (!run.ran)
        return "the layout could not be planted, or no attempt ran both programs within a "
               "minute\n";
    std::string problems;
    const int status = run.check.status;
    if (status < 0 || status > 2)
        problems += "the check ended with status " + std::to_string(status) + "\n";
    if (!run.check.err.empty())
        problems += "the check wrote to its standard error: " + run.check.err + "\n";
    if (verdict_of(run.check.out).empty())
        problems += "the check's report has no verdict\n";
    if (run.after_check != run.before)
        problems += "the check changed something; now:\n" + describe_tree(run.after_check);
    if (run.tool.status != 0 || !run.tool.out.empty() || !run.tool.err.empty())
        problems += "the tool ended with status " + std::to_string(run.tool.status) +
                    " and wrote \"" + run.tool.out + run.tool.err + "\"\n";
    if (status == 0 && run.renamed.empty())
        problems += "the check said 0 and the tool did not make the one rename in place; now:\n" +
                    describe_tree(run.after);
    if (status != 0 && run.after != run.before)
        problems += "the check said " + std::to_string(status) +
                    " and the tool changed something; now:\n" + describe_tree(run.after);
    return problems;
}

std::string verdict_of(const std::string& report)
{
    // Where "\nverdict: " begins in the report with a line end put before
    // it, the line begins in the report itself: a name in an earlier line
    // that holds the word is passed over.
    const std::size_t at = ("\n" + report).find("\nverdict: ");
    if (at == std::string::npos)
        return "";
    // On a last line without a line end, find gives npos and substr stops at the end of the
    // report.
    std::string line = report.substr(at, report.find('\n', at) - at);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

std::string describe_tree(const Tree& tree)
{
    std::string text;
    for (const auto& entry : tree)
        text += "  " + entry.first + "\n";
    return text;
}
