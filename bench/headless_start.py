#!/usr/bin/env python3
"""Headless start against /bin/true, in one run, interleaved.

"Headless start": from just before the exec of `velmira --headless --frames 1
--data-dir DIR` to the parent seeing it exit; the floor is the same for /bin/true.
--data new (the default) gives every run a folder that does not exist yet (the
store is made: SQLite commits, each synced to disk), --data existing one folder
made by an untimed first run (every start after the first). RUNS of each, alternating which goes first, pinned to one CPU when
--cpu is given; medians, their ratio and the median of the pair ratios.

--before OTHER times another build of the game in the same runs (its own data
folders), for a before/after of one run.

usage: bench/headless_start.py [--build DIR] [--game BINARY] [--before BINARY] [--runs N] [--cpu N]
                               [--data new|existing]
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def timed(argv, env):
    t = time.perf_counter_ns()
    pid = os.posix_spawn(argv[0], argv, env)
    _, status = os.waitpid(pid, 0)
    ms = (time.perf_counter_ns() - t) / 1e6
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"headless_start: {' '.join(argv)} exited with {os.waitstatus_to_exitcode(status)}")
    return ms


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--build", default=os.path.join(HERE, "..", "build-bench"))
    ap.add_argument("--game", help="the game binary (default: BUILD/app/velmira)")
    ap.add_argument("--runs", type=int, default=41)
    ap.add_argument("--cpu", type=int, default=None, help="pin both programs to this CPU")
    ap.add_argument("--data", default="new", choices=("new", "existing"))
    ap.add_argument("--before", help="another build of the game, timed in the same runs")
    a = ap.parse_args()
    game = os.path.abspath(a.game or os.path.join(a.build, "app", "velmira"))
    true = shutil.which("true") if not os.path.exists("/bin/true") else "/bin/true"
    if a.cpu is not None:
        os.sched_setaffinity(0, {a.cpu})
    env = {k: v for k, v in os.environ.items() if not k.startswith(("VELMIRA_", "SDL_", "LD_"))}
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    times = {"game": [], "true": [], "before": []}
    with tempfile.TemporaryDirectory(prefix="velmira-headless-") as work:
        for i in range(a.runs + 2):  # the first two warm the page cache (and make the kept folders)
            runs = []
            for who, binary in (("game", game), ("before", a.before)):
                if binary:
                    data = os.path.join(work, who if a.data == "existing" else f"{who}{i}")
                    runs.append((who, [os.path.abspath(binary), "--headless", "--frames", "1", "--data-dir", data], data))
            runs.append(("true", [true], None))
            k = i % len(runs)
            runs = runs[k:] + runs[:k]  # each goes first in turn
            for who, argv, data in runs:
                ms = timed(argv, env)
                if i >= 2:
                    times[who].append(ms)
                if data and a.data == "new":
                    shutil.rmtree(data, ignore_errors=True)
    g, b = times["game"], times["true"]
    gm, bm = statistics.median(g), statistics.median(b)
    pairs = statistics.median(x / y for x, y in zip(g, b))
    load = os.getloadavg()[0]
    label = f"headless start, {a.data} data folder"
    print(f"{label}: median of {a.runs}: velmira {gm:.2f} ms ({min(g):.2f}..{max(g):.2f}), "
          f"/bin/true {bm:.2f} ms ({min(b):.2f}..{max(b):.2f}), ratio {gm / bm:.2f} "
          f"(median of pair ratios {pairs:.2f}), load {load:.2f}")
    if a.before:
        o = times["before"]
        print(f"  before ({a.before}): {statistics.median(o):.2f} ms ({min(o):.2f}..{max(o):.2f}), ratio "
              f"{statistics.median(o) / bm:.2f} (median of pair ratios {statistics.median(x / y for x, y in zip(o, b)):.2f})")
    cmd = f"python3 bench/headless_start.py --build {{build}} --data {a.data}" + (f" --cpu {a.cpu}" if a.cpu is not None else "")
    print("ROW " + json.dumps({
        "measure": f"{label} (exec to exit, --frames 1)", "value": round(gm, 3), "unit": "ms",
        "floor_name": "/bin/true", "floor": round(bm, 3), "ratio": round(pairs, 3), "target": 3.0,
        "target_of": "ratio", "better": "lower", "note": "ratio: median of interleaved pair ratios",
        "command": cmd}))
    return 0


if __name__ == "__main__":
    sys.exit(main())
