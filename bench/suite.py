#!/usr/bin/env python3
"""Runs every measure that has a floor, in one run, and prints the table.

Each entry of SUITE is a command. It prints, among anything else, one line per
measure of this form (one JSON object after "ROW "):

  ROW {"measure": "idle dress-up frame, CPU", "value": 0.21, "unit": "ms",
       "floor_name": "bare window, empty frame", "floor": 0.9,
       "ratio": 0.23, "target": 0.3, "target_of": "value", "better": "lower",
       "command": "how to run this measure alone"}

  ratio      value / floor (the command computes it: some measures pair medians,
             some the median of pair ratios; it says which in "note")
  target     the figure the measure must reach; "target_of" says whether the
             target is on the "ratio" or on the "value"
  better     "lower" or "higher": which way the target is met

usage: bench/suite.py [--build DIR] [--only NAME[,NAME]] [--markdown FILE]
"""
import argparse
import json
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

# (name, command); "{build}" is the optimised build folder, "{root}" the checkout.
SUITE = [
    ("frame cost", ["python3", "{root}/bench/frame_cost.py", "--build", "{build}", "--size", "1012x1800"]),
    ("routines", ["python3", "{root}/bench/routine_pair.py", "--build", "{build}"]),
    ("simulation", ["python3", "{root}/bench/simulation.py", "--build", "{build}"]),
    ("scene_switch", ["python3", "{root}/bench/scene_switch.py", "--build", "{build}"]),
    ("start-headless", ["python3", "bench/headless_start.py", "--build", "{build}", "--data", "existing", "--cpu", "11"]),
    ("start-headless-new", ["python3", "bench/headless_start.py", "--build", "{build}", "--data", "new", "--cpu", "11"]),
    ("start-window", ["python3", "bench/desktop_start.py", "--build", "{build}", "--no-frames", "--drivers", "x11",
                      "--cache", "all", "--runs", "15"]),
    ("memory-window", ["python3", "bench/window_memory.py", "--build", "{build}", "--data", "warm", "--runs", "3"]),
]


def load():
    with open("/proc/loadavg") as f:
        return float(f.read().split()[0])


def met(row):
    target = row.get("target")
    if target is None:
        return ""
    figure = row["ratio"] if row.get("target_of", "ratio") == "ratio" else row["value"]
    ok = figure <= target if row.get("better", "lower") == "lower" else figure >= target
    return "yes" if ok else "**no**"


def fmt(x):
    if x is None:
        return ""
    if abs(x) >= 1000:
        return f"{x:,.0f}"
    return f"{x:.3g}" if abs(x) < 10 else f"{x:.1f}"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(ROOT, "build-bench"))
    ap.add_argument("--only", default="")
    ap.add_argument("--markdown", default="")
    args = ap.parse_args()
    only = {n for n in args.only.split(",") if n}
    rows, failures = [], []
    start_load = load()
    started = time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime())
    for name, command in SUITE:
        if only and name not in only:
            continue
        argv = [a.format(build=args.build, root=ROOT) for a in command]
        print(f"== {name}: {' '.join(argv)}", file=sys.stderr, flush=True)
        proc = subprocess.run(argv, cwd=ROOT, capture_output=True, text=True)
        sys.stderr.write(proc.stderr[-4000:])
        got = [json.loads(line[4:]) for line in proc.stdout.splitlines() if line.startswith("ROW ")]
        if proc.returncode != 0 or not got:
            failures.append(name)
            print(proc.stdout[-2000:], file=sys.stderr)
        for r in got:
            r["suite"] = name
        rows += got
    end_load = load()
    lines = [f"Run of {started}, load average {start_load:.1f} at the start, {end_load:.1f} at the end.", "",
             "| measure | value | floor | ratio | target | met |", "|---|---|---|---|---|---|"]
    for r in rows:
        unit = r.get("unit", "")
        target = r.get("target")
        if target is not None:
            sign = "≤" if r.get("better", "lower") == "lower" else "≥"
            tail = "x" if r.get("target_of", "ratio") == "ratio" else f" {unit}"
            target = f"{sign} {fmt(target)}{tail}"
        lines.append(f"| {r['measure']} | {fmt(r['value'])} {unit} | {r.get('floor_name', '')}: "
                     f"{fmt(r.get('floor'))} {unit} | {fmt(r.get('ratio'))} | {target or ''} | {met(r)} |")
    table = "\n".join(lines)
    print(table)
    if args.markdown:
        with open(args.markdown, "w") as f:
            f.write(table + "\n")
    if failures:
        print("failed: " + ", ".join(failures), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
