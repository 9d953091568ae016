#!/usr/bin/env python3
"""Peak memory of the windowed dress-up scene against the bare SDL2 window, in one run.

The game runs the dress-up scene ("Velmira") in its window for FRAMES frames
(VELMIRA_EXIT_AFTER_FRAMES: the intro, its description card, then the idle scene),
the bare window (bench/bare_window.cpp: the same init flags, renderer and window
size) presents as many empty frames; each one's peak resident set (the kernel's
high-water mark, getrusage of the child) is read when it exits. RUNS of each,
interleaved, under an Xvfb started here, with the software renderer; medians and
their ratio. The game's CPU per frame after its first 300 frames is printed too,
so a memory cut that slows frames shows. --data warm runs the game on a data
folder whose raster cache an untimed first run filled (as every start after the
first); cold gives it a new one each time.

usage: bench/window_memory.py [--build DIR] [--game BINARY] [--runs N] [--frames N] [--data cold|warm]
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
from desktop_start import driver_env, start_xvfb  # noqa: E402

CPU = re.compile(r"CPU time per frame after the first \d+ frames: ([0-9.]+) ms")
WARMUP = 300


def peak_mib(argv, env):
    """(peak RSS in MiB, stderr) of one run."""
    with tempfile.TemporaryFile() as err:
        p = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=err)
        _, status, usage = os.wait4(p.pid, 0)
        p.returncode = os.waitstatus_to_exitcode(status)
        err.seek(0)
        text = err.read().decode(errors="replace")
    if p.returncode != 0:
        sys.exit(f"window_memory: {' '.join(argv)} exited with {p.returncode}:\n{text[-3000:]}")
    return usage.ru_maxrss / 1024, text


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--build", default=os.path.join(HERE, "..", "build-bench"))
    ap.add_argument("--game", help="the game binary (default: BUILD/app/velmira)")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--frames", type=int, default=900)
    ap.add_argument("--data", default="warm", choices=("cold", "warm"))
    a = ap.parse_args()
    game = a.game or os.path.join(a.build, "app", "velmira")
    bare = os.path.join(a.build, "bench", "bare_window")
    xvfb, display = start_xvfb()
    if not xvfb:
        sys.exit("window_memory: no Xvfb")
    try:
        env = driver_env("x11", display)
        genv = dict(env, VELMIRA_EXIT_AFTER_FRAMES=str(a.frames), VELMIRA_STATS_WARMUP=str(WARMUP))
        g, b, cpu = [], [], []
        with tempfile.TemporaryDirectory(prefix="velmira-memory-") as work:
            kept = os.path.join(work, "kept")
            if a.data == "warm":
                peak_mib([game, "--scene", "Velmira", "--data-dir", kept], genv)
            for i in range(a.runs):
                order = ("game", "bare") if i % 2 == 0 else ("bare", "game")
                for who in order:
                    if who == "game":
                        data = kept if a.data == "warm" else os.path.join(work, f"d{i}")
                        mib, err = peak_mib([game, "--scene", "Velmira", "--data-dir", data], genv)
                        g.append(mib)
                        m = CPU.search(err)
                        if m:
                            cpu.append(float(m.group(1)))
                    else:
                        mib, _ = peak_mib([bare, "--frames", str(a.frames)], env)
                        b.append(mib)
    finally:
        xvfb.terminate()
        xvfb.wait()
    gm, bm = statistics.median(g), statistics.median(b)
    load = os.getloadavg()[0]
    frame = f", game CPU per frame {statistics.median(cpu):.3f} ms" if cpu else ""
    print(f"x11 (Xvfb), software, dress-up scene {a.frames} frames, {a.data} data folder, median of {a.runs}: "
          f"game peak RSS {gm:.1f} MiB ({min(g):.1f}..{max(g):.1f}), bare window {bm:.1f} MiB "
          f"({min(b):.1f}..{max(b):.1f}), ratio {gm / bm:.2f}{frame}, load {load:.2f}")
    print("ROW " + json.dumps({
        "measure": f"windowed dress-up scene, peak RSS ({a.data} data folder)", "value": round(gm, 1), "unit": "MiB",
        "floor_name": "bare SDL2 window", "floor": round(bm, 1), "ratio": round(gm / bm, 3), "target": 2.5,
        "target_of": "ratio", "better": "lower", "note": "ratio of medians",
        "command": f"python3 bench/window_memory.py --build {{build}} --data {a.data} --runs {a.runs}"}))
    return 0


if __name__ == "__main__":
    sys.exit(main())
