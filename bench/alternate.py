#!/usr/bin/env python3
"""Runs two or three commands in turn, ROUNDS times each, the order rotating
from round to round (with two, the first of each pair alternating), with
PREPARE (a shell command) before every run, untimed. Prints, for each
command, the median wall time and the median CPU time (user and system,
from wait4) in milliseconds, their standard output on /dev/null, then the
medians of the rounds' ratios of the first to each other one, wall, then
CPU. Taken side by side in this way, a change in the machine's load falls
on all alike; the CPU time leaves out the time spent waiting for another
process's turn.

usage: alternate.py ROUNDS PREPARE NAME=COMMAND NAME=COMMAND [NAME=COMMAND]
(COMMAND is a program and its arguments, split on "|".)"""
import os
import statistics
import subprocess
import sys
import time


def timed(argv):
    start = time.perf_counter_ns()
    # Their output goes to /dev/null, so that a program's report costs its
    # writes and nothing more.
    pid = os.posix_spawn(argv[0], argv, os.environ,
                         file_actions=[(os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0)])
    _, status, usage = os.wait4(pid, 0)
    wall = (time.perf_counter_ns() - start) / 1e6
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("%s failed" % argv[0])
    return wall, (usage.ru_utime + usage.ru_stime) * 1e3


def main():
    rounds, prepare = int(sys.argv[1]), sys.argv[2]
    commands = [arg.split("=", 1) for arg in sys.argv[3:6]]
    runs = {name: [] for name, _ in commands}
    for round_number in range(rounds + 3):
        turn = round_number % len(commands)
        order = commands[turn:] + commands[:turn]
        for name, command in order:
            subprocess.run(prepare, shell=True, check=True)
            result = timed(command.split("|"))
            if round_number >= 3:  # the first three warm the caches
                runs[name].append(result)
    first = runs[commands[0][0]]
    others = [runs[name] for name, _ in commands[1:]]
    fields = []
    for which in (0, 1):
        fields += ["%.2f" % statistics.median(r[which] for r in runs[name]) for name, _ in commands]
    for which in (0, 1):
        for other in others:
            fields.append("%.2f" % statistics.median(a[which] / b[which]
                                                     for a, b in zip(first, other)))
    # With two: wall first, wall second, cpu first, cpu second, wall ratio,
    # cpu ratio. With three: the three walls, the three CPU times, the first's
    # wall ratios to the second and the third, then its CPU ratios.
    print(" ".join(fields))


main()
