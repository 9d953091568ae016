#!/usr/bin/env python3
"""What a frame of the dress-up scene costs, against the bare window, in one run.

The game ("Velmira", the software renderer, SDL's offscreen driver, a fresh
--data-dir) and bench/bare_window are run in turn, RUNS times each, every run
pinned to the same CPU; each prints the CPU time of its whole process (all
threads) per frame after a warm-up (VELMIRA_FRAME_STATS).

  idle       frames 300..300+FRAMES: after the scene's opening, only the flying
             heart moves; against the bare window presenting an empty frame
  animations frames 60..300: the description card, the character's entrance,
             the heart; against the bare window copying one window-sized
             texture each frame (bare_window --copy)

Prints one ROW line per measure (bench/suite.py), the game's own count of what
it redrew, and the same two figures with every frame drawn whole
(VELMIRA_DRAW_WHOLE=1), as the game drew before frames cost what changed.

usage: bench/frame_cost.py [--build DIR] [--runs N] [--frames N] [--cpu N] [--size WxH]
"""
import argparse
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from desktop_start import CPU, driver_env, machine, run  # noqa: E402

MEDIAN = re.compile(r"CPU time per frame over \d+ frames: mean [0-9.]+ ms, median ([0-9.]+) ms")
REDRAWN = re.compile(r"([0-9.]+) game areas redrawn per frame")
DREW = re.compile(r"(\d+) frames, (\d+) drew something")


def game(binary, env, first, last, pin):
    with tempfile.TemporaryDirectory(prefix="velmira-frames-") as data:
        e = dict(env, VELMIRA_EXIT_AFTER_FRAMES=str(last), VELMIRA_STATS_WARMUP=str(first))
        _, err = run(pin + [binary, "--scene", "Velmira", "--data-dir", os.path.join(data, "d")], e)
    return float(CPU.search(err).group(1)), err


def median_frame(err):
    return float(MEDIAN.search(err).group(1))


def bare(binary, env, mode, frames, pin):
    _, err = run(pin + [binary, mode, str(frames + 60)], env)
    return float(CPU.search(err).group(1))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--build", default=os.path.join(HERE, "..", "build-bench"))
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--frames", type=int, default=600, help="idle frames measured")
    ap.add_argument("--cpu", type=int, default=-1, help="pin every run to this CPU (default: the last one)")
    ap.add_argument("--size", default="", help="window size (default: the game's on the offscreen display, small)")
    a = ap.parse_args()
    binary = os.path.join(a.build, "app", "velmira")
    floor = os.path.join(a.build, "bench", "bare_window")
    for p in (binary, floor):
        if not os.access(p, os.X_OK):
            sys.exit(f"frame_cost: {p} missing: build with -DVELMIRA_BENCH=ON")
    cpu = a.cpu if a.cpu >= 0 else os.cpu_count() - 1
    # Pinned to one CPU: the raster workers share it, so CPU time is not hidden on others.
    pin = ["taskset", "-c", str(cpu)]
    env = dict(driver_env("offscreen", None), SDL_AUDIODRIVER="dummy")
    if a.size:
        env["VELMIRA_WINDOW_SIZE"] = a.size
    idle, empty, anim, copy, redrawn, wholeIdle, wholeAnim, animMedian = [], [], [], [], [], [], [], []
    whole = dict(env, VELMIRA_DRAW_WHOLE="1")
    for i in range(a.runs):
        # Alternate who goes first, so drift favours neither.
        for who in (("game", "bare") if i % 2 == 0 else ("bare", "game")):
            if who == "game":
                ms, err = game(binary, env, 300, 300 + a.frames, pin)
                idle.append(ms)
                m, d = REDRAWN.search(err), DREW.search(err)
                if m and d:
                    redrawn.append((float(m.group(1)), int(d.group(1)), int(d.group(2))))
                ms, err = game(binary, env, 60, 300, pin)
                anim.append(ms)
                animMedian.append(median_frame(err))
                wholeIdle.append(game(binary, whole, 300, 300 + a.frames, pin)[0])
                wholeAnim.append(game(binary, whole, 60, 300, pin)[0])
            else:
                empty.append(bare(floor, env, "--frames", a.frames, pin))
                copy.append(bare(floor, env, "--copy", 240, pin))
    load = os.getloadavg()[0]
    info = sys.stderr  # beside the rows, shown by bench/suite.py
    print(f"machine: {machine()}; every run on CPU {cpu}", file=info)
    size = f" --size {a.size}" if a.size else ""
    command = f"python3 bench/frame_cost.py --build {a.build} --runs {a.runs}{size}"
    gi, ge, ga, gc = (statistics.median(x) for x in (idle, empty, anim, copy))
    ratio = statistics.median([x / y for x, y in zip(anim, copy)])
    steady = statistics.median([x / y for x, y in zip(idle, copy)])
    am = statistics.median(animMedian)
    rows = [
        {"measure": "idle dress-up frame, CPU", "value": round(gi, 4), "unit": "ms",
         "floor_name": "bare window, empty frame", "floor": round(ge, 4), "ratio": round(gi / ge, 3),
         "target": 0.3, "target_of": "value", "better": "lower", "command": command,
         "note": f"medians of {a.runs} runs, {a.frames} frames after 300; load {load:.1f}"},
        {"measure": "dress-up with its animations, CPU per frame", "value": round(ga, 4), "unit": "ms",
         "floor_name": "bare window, one window-sized texture copied", "floor": round(gc, 4),
         "ratio": round(ratio, 3), "target": 1.5, "target_of": "ratio", "better": "lower", "command": command,
         "note": f"frames 60..300 (mean; their median frame {am:.3f} ms), median of {a.runs} pair ratios; "
                 f"load {load:.1f}"},
        {"measure": "dress-up steady state (its looped animations), CPU per frame", "value": round(gi, 4), "unit": "ms",
         "floor_name": "bare window, one window-sized texture copied", "floor": round(gc, 4),
         "ratio": round(steady, 3), "target": 1.5, "target_of": "ratio", "better": "lower", "command": command,
         "note": f"frames 300..{300 + a.frames}, median of {a.runs} pair ratios; load {load:.1f}"},
    ]
    for r in rows:
        print("ROW " + json.dumps(r, ensure_ascii=False))
    if redrawn:
        share = statistics.median(r[0] for r in redrawn)
        frames, drew = redrawn[0][1], redrawn[0][2]
        print(f"idle dress-up runs: {share:.4f} game areas redrawn per frame (median); "
              f"first run: {drew} of {frames} frames drew anything", file=info)
    print(f"idle {gi:.3f} ms (runs {', '.join(f'{x:.3f}' for x in idle)}), empty frame {ge:.3f} ms; "
          f"animations {ga:.3f} ms (runs {', '.join(f'{x:.3f}' for x in anim)}), "
          f"texture copy {gc:.3f} ms; opening's median frame {am:.3f} ms; load {load:.2f}", file=info)
    wi, wa = statistics.median(wholeIdle), statistics.median(wholeAnim)
    print(f"every frame drawn whole: idle {wi:.3f} ms ({wi / ge:.1f}x the empty frame), "
          f"animations {wa:.3f} ms ({wa / gc:.2f}x the texture copy)", file=info)
    return 0


if __name__ == "__main__":
    sys.exit(main())
