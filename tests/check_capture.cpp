/*
 * Runs a program's entry function inside this process with descriptors 1 and 2 pointed at files in
 * a temporary folder, then restores both descriptors and returns the status with what the files
 * hold.
 */
#include "check_capture.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <utility>

#include "check/run_check.h"
#include "temp_folder.h"

Outcome run_check_captured(std::vector<const char*> arguments)
{
    return run_entry_captured(run_check, "archive-user-db-check", std::move(arguments));
}

Outcome run_entry_captured(int (*entry)(int, const char* const*), const char* program,
                           std::vector<const char*> arguments)
{
    TempFolder capture;
    const std::string out_path = capture.path + "/out";
    const std::string err_path = capture.path + "/err";
    // Text still buffered from before would otherwise be written after the switch and land in the
    // capture.
    fflush(stdout);
    fflush(stderr);
    int saved_out = dup(1);
    int saved_err = dup(2);
    int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, 1);
    dup2(err, 2);
    // The entry expects argv[0], so the program's name goes first and is counted in argc.
    arguments.insert(arguments.begin(), program);
    int status = entry(static_cast<int>(arguments.size()), arguments.data());
    dup2(saved_out, 1);
    dup2(saved_err, 2);
    close(saved_out);
    close(saved_err);
    close(out);
    close(err);
    return {status, read_file(out_path), read_file(err_path)};
}
