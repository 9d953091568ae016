#!/usr/bin/env python3
"""Frame times of a run in the window that visits every scene twice.

Runs bench/scene_tour.script in the window (software renderer, SDL's offscreen
driver, 540x960) with VELMIRA_FRAME_LOG, which draws and presents every step,
paces the loop as a live window does (60 Hz) and writes each frame's interval and
work time with the scene it showed. A scene's first visit rasterises its art; the
later visits meet it again ("cached"). Prints:

  scene switch: the frame that ends with the switch plus the first frame of the
                new scene, worst over the cached visits (target 100 ms)
  p99 / median of the frame intervals over the cached visits (target 1.5)
  frames over 100 ms outside each scene's first visit (target 0)

usage: bench/scene_switch.py [--build DIR] [--runs N] [--keep-log FILE]
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def run_tour(binary, log_path):
    with tempfile.TemporaryDirectory() as data:
        env = dict(os.environ, VELMIRA_RENDERER="software", SDL_VIDEODRIVER="offscreen",
                   VELMIRA_WINDOW_SIZE="540x960", VELMIRA_FRAME_LOG=log_path, SDL_AUDIODRIVER="dummy")
        subprocess.run([binary, "--script", os.path.join(HERE, "scene_tour.script"), "--data-dir", data],
                       env=env, check=True, stdout=subprocess.DEVNULL, cwd=ROOT)
    frames = []  # (interval ms, work ms, scene)
    with open(log_path) as f:
        for line in f:
            interval, work, scene = line.rstrip("\n").split("\t", 2)
            frames.append((float(interval), float(work), scene))
    return frames


def analyse(frames):
    seen = set()
    cached = []          # (interval, work) of the frames of revisits
    switches = []        # (ms, scene, cached?)
    first_visit = True
    for k, (ms, work, scene) in enumerate(frames):
        if k > 0 and scene != frames[k - 1][2]:
            first_visit = scene not in seen
            switches.append((frames[k - 1][0] + ms, scene, not first_visit))
        seen.add(scene)
        if not first_visit:
            cached.append((ms, work))
    return cached, switches


def percentile(values, p):
    s = sorted(values)
    return s[min(len(s) - 1, int(len(s) * p / 100))]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(ROOT, "build-bench"))
    ap.add_argument("--runs", type=int, default=1)
    ap.add_argument("--keep-log", default="")
    args = ap.parse_args()
    binary = os.path.join(args.build, "app", "velmira")
    command = f"python3 bench/scene_switch.py --build {args.build}"
    worst_switch, p99s, medians, over = [], [], [], []
    for i in range(args.runs):
        with tempfile.NamedTemporaryFile(suffix=".log", delete=False) as t:
            log_path = t.name
        frames = run_tour(binary, log_path)
        if args.keep_log:
            os.replace(log_path, args.keep_log)
        else:
            os.unlink(log_path)
        cached, switches = analyse(frames)
        cached_switches = [s for s in switches if s[2]]
        if not cached or not cached_switches:
            print("scene_switch: the tour saw no scene twice", file=sys.stderr)
            return 1
        worst = max(cached_switches)
        worst_switch.append(worst[0])
        intervals = [c[0] for c in cached]
        work = [c[1] for c in cached]
        medians.append(statistics.median(intervals))
        p99s.append(percentile(intervals, 99))
        over.append(sum(1 for ms in intervals if ms > 100))
        print(f"run {i + 1}: {len(frames)} frames, {len(switches)} switches; cached visits: frame interval "
              f"median {medians[-1]:.2f} ms, p99 {p99s[-1]:.2f} ms, max {max(intervals):.1f} ms; work "
              f"median {statistics.median(work):.2f} ms, p99 {percentile(work, 99):.2f} ms; "
              f"worst cached switch {worst[0]:.1f} ms (to {worst[1]}); first visits: "
              f"worst switch {max(s[0] for s in switches if not s[2]):.1f} ms", file=sys.stderr)
        for ms, scene, was_cached in switches:
            print(f"  switch to {scene:22} {ms:8.1f} ms {'(cached)' if was_cached else '(first visit)'}",
                  file=sys.stderr)
    med = statistics.median(medians)
    p99 = statistics.median(p99s)
    sw = statistics.median(worst_switch)
    rows = [
        {"measure": "scene switch to first frame, second visit (worst scene)", "value": sw, "unit": "ms",
         "floor_name": "median frame interval of the same run", "floor": med, "ratio": sw / med,
         "target": 100, "target_of": "value", "better": "lower", "command": command},
        {"measure": "p99 frame interval over every scene, second visits", "value": p99, "unit": "ms",
         "floor_name": "median frame interval of the same run", "floor": med, "ratio": p99 / med,
         "target": 1.5, "target_of": "ratio", "better": "lower", "command": command},
        {"measure": "frames over 100 ms outside the first visits", "value": max(over), "unit": "frames",
         "floor_name": "", "floor": None, "ratio": None,
         "target": 0, "target_of": "value", "better": "lower", "command": command},
    ]
    for r in rows:
        print("ROW " + json.dumps(r))
    return 0


if __name__ == "__main__":
    sys.exit(main())
