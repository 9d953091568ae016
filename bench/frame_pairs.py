#!/usr/bin/env python3
"""The dress-up scene's opening and idle frames of several builds, in one run.

The same runs as bench/frame_cost.py (software renderer, SDL's offscreen driver,
a fresh --data-dir, CPU time of the whole process per frame, every run pinned to
one CPU): the opening is frames 60..300 (mean), the idle scene frames 300..900.
Each round runs every build in turn (the order reversed every other round, so
drift favours none) and the floor once (`bare_window --copy`, the first build's).
Prints each build's medians, its runs, and the opening's ratio to the floor.

usage: bench/frame_pairs.py [--runs N] [--cpu N] [--size WxH] NAME=BUILD_DIR ...
"""
import argparse
import os
import statistics
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from desktop_start import driver_env  # noqa: E402
from frame_cost import bare, game  # noqa: E402


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--cpu", type=int, default=os.cpu_count() - 1)
    ap.add_argument("--size", default="1012x1800")
    ap.add_argument("builds", nargs="+", help="NAME=BUILD_DIR (a Release build with -DVELMIRA_BENCH=ON)")
    a = ap.parse_args()
    builds = [b.split("=", 1) for b in a.builds]
    if any(len(b) != 2 for b in builds):
        sys.exit("frame_pairs: give each build as NAME=BUILD_DIR")
    for name, path in builds:
        if not os.access(os.path.join(path, "app", "velmira"), os.X_OK):
            sys.exit(f"frame_pairs: {path}/app/velmira missing")
    floor = os.path.join(builds[0][1], "bench", "bare_window")
    pin = ["taskset", "-c", str(a.cpu)]
    env = dict(driver_env("offscreen", None), SDL_AUDIODRIVER="dummy", VELMIRA_WINDOW_SIZE=a.size)
    opening = {n: [] for n, _ in builds}
    idle = {n: [] for n, _ in builds}
    copy = []
    load = os.getloadavg()[0]
    for i in range(a.runs):
        for name, path in builds if i % 2 == 0 else builds[::-1]:
            binary = os.path.join(path, "app", "velmira")
            opening[name].append(game(binary, env, 60, 300, pin)[0])
            idle[name].append(game(binary, env, 300, 900, pin)[0])
        copy.append(bare(floor, env, "--copy", 240, pin))
    c = statistics.median(copy)
    runs = lambda xs: ", ".join(f"{x:.3f}" for x in xs)  # noqa: E731
    print(f"CPU {a.cpu}, window {a.size}, {a.runs} rounds, load {load:.1f} at the start, "
          f"{os.getloadavg()[0]:.1f} at the end; texture copy {c:.3f} ms ({runs(copy)})")
    for name, _ in builds:
        o, d = statistics.median(opening[name]), statistics.median(idle[name])
        print(f"{name}: opening {o:.3f} ms = {o / c:.2f}x the copy ({runs(opening[name])}); "
              f"idle {d:.3f} ms ({runs(idle[name])})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
