#!/usr/bin/env python3
"""Writes app/start-order.txt: the program's functions that a headless start runs,
then those a window start and the dress-up scene add, which the link lays out
together in that order (lld's --symbol-ordering-file), so a start maps a few hundred
kilobytes of the program's code instead of most of its 5 MB, and a window run maps
its share from one place after them.

The list only orders the code: a function missing from it (new code) or named in it
and gone (old code) costs a little start time, never a wrong program. Make it again
after changes to what a start runs:

  python3 tools/start_order.py --build build-bench

It runs the built program under valgrind's callgrind twice, on a new data folder and
on that folder again (the two kinds of start), and keeps every function of the
program either run called, sorted by name. Then the dress-up scene in a window (SDL's
off-screen driver, the software renderer, the memory measure's 900 frames) from a
folder whose raster cache a first run outside callgrind filled, as every start after
the first: its functions the headless start did not call follow, sorted by name. The desktop
module's functions that window run called go to platform/desktop/window-order.txt,
laid out the same way in the module.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


WINDOW_FRAMES = 900  # as the memory measure: the intro, its card in and out, the banner, the scene at rest


def clean_env(window):
    env = {k: v for k, v in os.environ.items() if not k.startswith(("VELMIRA_", "SDL_", "LD_"))}
    env.pop("DISPLAY", None)
    if window:
        env.update(SDL_VIDEODRIVER="offscreen", VELMIRA_RENDERER="software",
                   VELMIRA_EXIT_AFTER_FRAMES=str(WINDOW_FRAMES), SDL_AUDIODRIVER="dummy")
    return env


def window_args(data):
    return ["--scene", "Velmira", "--data-dir", data]


def defined_in(binary):
    """The names of the functions and data a binary defines (its symbol table)."""
    listed = subprocess.run(["nm", "--defined-only", binary], check=True, capture_output=True, text=True).stdout
    return {line.split()[-1] for line in listed.splitlines() if len(line.split()) >= 3}


def functions_run(program, data, out, window=False):
    args = window_args(data) if window else ["--headless", "--frames", "1", "--data-dir", data]
    subprocess.run(["valgrind", "--tool=callgrind", "--demangle=no", f"--callgrind-out-file={out}",
                    program] + args,
                   env=clean_env(window), check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # callgrind names a function once ("fn=(12) name", "cfn=(12) name") and by its
    # number after that; which of them are the program's is told by its symbols.
    names = []
    entry = re.compile(r"^c?fn=\(\d+\) (.+)$")
    with open(out) as f:
        for line in f:
            if m := entry.match(line.rstrip("\n")):
                names.append(m.group(1).split("'")[0])  # the suffix marks a recursion level
    return names


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--build", default=os.path.join(ROOT, "build-bench"))
    ap.add_argument("--out", default=os.path.join(ROOT, "app", "start-order.txt"))
    ap.add_argument("--module-out", default=os.path.join(ROOT, "platform", "desktop", "window-order.txt"))
    a = ap.parse_args()
    program = os.path.realpath(os.path.join(a.build, "app", "velmira"))
    ours = defined_in(program)
    module = defined_in(os.path.join(a.build, "app", "libvelmira_desktop.so"))
    order, window, module_run = set(), set(), set()
    with tempfile.TemporaryDirectory(prefix="velmira-order-") as work:
        data = os.path.join(work, "data")
        for run in ("new", "again"):
            for name in functions_run(program, data, os.path.join(work, run + ".out")):
                if name in ours:
                    order.add(name)
        shown = os.path.join(work, "window")
        subprocess.run([program] + window_args(shown), env=clean_env(True), check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for name in functions_run(program, shown, os.path.join(work, "window.out"), window=True):
            if name in ours and name not in order:
                window.add(name)
            elif name in module:
                module_run.add(name)
    if not order:
        sys.exit("start_order: no function of the program was seen; is valgrind installed?")
    # By name: a list made again differs only where the runs did.
    listed = sorted(order) + sorted(window)
    with open(a.out, "w") as f:
        f.write("# The program's functions a headless start runs, then those a window run adds,\n")
        f.write("# laid out together by the link. Made by tools/start_order.py; an old list only\n")
        f.write("# costs start time.\n")
        f.write("\n".join(listed) + "\n")
    with open(a.module_out, "w") as f:
        f.write("# The desktop module's functions a window run of the dress-up scene calls, laid\n")
        f.write("# out together by the link. Made by tools/start_order.py; an old list only costs memory.\n")
        f.write("\n".join(sorted(module_run)) + "\n")
    print(f"start_order: {len(order)} + {len(window)} functions written to {os.path.relpath(a.out, ROOT)}, "
          f"{len(module_run)} to {os.path.relpath(a.module_out, ROOT)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
