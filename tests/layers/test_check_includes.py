#!/usr/bin/env python3
"""The include check finds each kind of broken rule in a small tree made to break them, and no
more: a header of a higher folder, a library kept out, a Qt header outside Qt Core in the core."""
import pathlib
import subprocess
import sys

here = pathlib.Path(__file__).parent
qtcore = sys.argv[1] if len(sys.argv) > 1 else ""
run = subprocess.run([sys.executable, str(here / "check_includes.py"), str(here / "broken"), qtcore],
                     capture_output=True, text=True)
found = sorted(line.split(": ", 1)[0] for line in run.stdout.splitlines())
expected = sorted([
    "ogf/ReadsTooHigh.h:3", "ogf/ReadsTooHigh.h:5",
    "viewer/core/profile/ClimbsUp.cpp:1",
    "viewer/core/camera/Draws.cpp:1",
] + (["viewer/core/camera/Draws.cpp:4"] if qtcore else []))
if run.returncode != 1 or found != expected:
    print(f"exit {run.returncode}; found {found}; expected {expected}\n{run.stdout}{run.stderr}")
    sys.exit(1)
print(run.stdout, end="")
