#!/usr/bin/env python3
"""Runs a command and appends one line to a file: its wall seconds, processor seconds (user +
system, of the command and what it waited for) and peak resident memory in KB.

    python3 bench/measure.py FILE COMMAND [ARGUMENTS...]

The figures come from the system's accounting of the child in microseconds; /usr/bin/time prints
processor time in hundredths, too coarse for a command that takes 0.05 s. The command keeps this
process's standard input and output and its other open files (a shell's process substitution), so
it can sit in a pipe."""
import os
import subprocess
import sys
import time

out_path, command = sys.argv[1], sys.argv[2:]
start = time.perf_counter()
child = subprocess.Popen(command, close_fds=False)
_, status, usage = os.wait4(child.pid, 0)
wall = time.perf_counter() - start
with open(out_path, "a") as out:
    out.write(f"{wall:.6f} {usage.ru_utime + usage.ru_stime:.6f} {usage.ru_maxrss}\n")
sys.exit(os.waitstatus_to_exitcode(status))
