#!/usr/bin/env python3
"""Simulated challenge games, headless: game time played per second of wall time.

Runs `velmira --headless --simulate N --mode multi` (the whole program: start,
set-up, N games of the real scene at 10 frames a second) and divides the game
seconds it reports (N x mean game length) by the wall time of the process.

usage: bench/simulation.py [--build DIR] [--games N] [--runs R]
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(ROOT, "build-bench"))
    ap.add_argument("--games", type=int, default=2000)
    ap.add_argument("--runs", type=int, default=3)
    args = ap.parse_args()
    binary = os.path.join(args.build, "app", "velmira")
    speeds = []
    for _ in range(args.runs):
        t = time.perf_counter()
        out = subprocess.run([binary, "--headless", "--simulate", str(args.games), "--mode", "multi"],
                             check=True, capture_output=True, text=True).stdout
        wall = time.perf_counter() - t
        report = json.loads(out)
        game_seconds = report["games"] * report["mean_game_length_s"]
        speeds.append(game_seconds / wall)
        print(f"{args.games} games, {game_seconds:.0f} s of game time in {wall:.2f} s: "
              f"{speeds[-1]:,.0f}x real time", file=sys.stderr)
    speed = statistics.median(speeds)
    print("ROW " + json.dumps({
        "measure": "challenge game simulated headless", "value": speed, "unit": "x real time",
        "floor_name": "real time", "floor": 1, "ratio": speed,
        "target": 100000, "target_of": "value", "better": "higher",
        "command": f"python3 bench/simulation.py --build build-bench --games {args.games}",
        "note": "median of the runs; wall time of the whole process"}))
    return 0


if __name__ == "__main__":
    sys.exit(main())
