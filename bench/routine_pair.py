#!/usr/bin/env python3
"""A routine resumed every frame beside a bare C++20 coroutine resume, same N.

Runs bench/engine_bench's EveryFrameRoutine (N behaviours, each with a routine
awaiting NextFrame, a whole Engine::Step a frame) and BareCoroutineResume (N
coroutines suspended on std::suspend_always, resumed by handle in a loop) in one
run, repetitions interleaved at random; the ratio is of the medians of CPU time
per routine.

usage: bench/routine_pair.py [--build DIR] [--n N] [--repetitions R]
"""
import argparse
import json
import os
import statistics
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(ROOT, "build-bench"))
    ap.add_argument("--n", type=int, default=10000)
    ap.add_argument("--repetitions", type=int, default=9)
    args = ap.parse_args()
    out = subprocess.run([os.path.join(args.build, "bench", "engine_bench"),
                          f"--benchmark_filter=^BM_(EveryFrameRoutine|BareCoroutineResume)/{args.n}$",
                          "--benchmark_min_time=0.2", f"--benchmark_repetitions={args.repetitions}",
                          "--benchmark_enable_random_interleaving=true", "--benchmark_format=json"],
                         check=True, capture_output=True, text=True).stdout
    per = {}
    for r in json.loads(out)["benchmarks"]:
        if r.get("run_type") == "iteration":
            per.setdefault(r["name"].split("/")[0], []).append(r["per_obj"] * 1e9)
    routine = statistics.median(per["BM_EveryFrameRoutine"])
    bare = statistics.median(per["BM_BareCoroutineResume"])
    print(f"routine {routine:.2f} ns, bare resume {bare:.2f} ns over {args.repetitions} repetitions each",
          file=sys.stderr)
    print("ROW " + json.dumps({
        "measure": f"routine resumed every frame ({args.n:,} routines)", "value": routine, "unit": "ns",
        "floor_name": "bare coroutine_handle resume", "floor": bare, "ratio": routine / bare,
        "target": 4, "target_of": "ratio", "better": "lower",
        "command": "python3 bench/routine_pair.py --build build-bench",
        "note": "ratio of the medians of CPU time per routine, repetitions interleaved"}))
    return 0


if __name__ == "__main__":
    sys.exit(main())
