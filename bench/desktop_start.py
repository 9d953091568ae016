#!/usr/bin/env python3
"""The desktop program against a bare SDL2 window (bench/bare_window.cpp), in one run.

Start-up: the game (first scene, Splash) and the bare window are started in turn,
RUNS times each, with the software renderer and a fresh --data-dir every time, under
an Xvfb started here (x11) and under SDL's offscreen driver. A run's figure is the
time from just before its exec to the end of its first present: both programs print
the wall-clock time at that point, and the launch time is subtracted here.

Frame cost: CPU time of the whole process (all threads) per frame of the dress-up
scene ("Velmira") in steady state (FRAMES frames after its 5 s intro, 300 frames),
drawing and present included, next to the bare window presenting an empty frame of
the same size, at the game's default window size and at 540x960.

Rasters on disk: by default the game starts with a new data folder each time, so
its raster cache (<data-dir>/cache/rasters) is cold; --cache warm reuses one data
folder made by an untimed first run (every later start), --cache rasters-cold the
same with its rasters removed before each start (the store's first-start writes
apart from the rasters), and --cache all times the three in turn. Each start
measure also prints a ROW line for bench/suite.py.

usage: bench/desktop_start.py [--build DIR] [--game BINARY] [--runs N] [--frames N]
                              [--frame-runs N] [--drivers x11,offscreen]
                              [--cache cold|warm|rasters-cold|all] [--no-frames] [--no-start]
"""
import argparse
import json
import os
import platform
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
STAMP = re.compile(r"unix time (\d+) ns")
CPU = re.compile(r"CPU time per frame after the first \d+ frames: ([0-9.]+) ms")
WINDOW = re.compile(r"window (\d+x\d+)")
SCREEN = "1280x2000x24"
WARMUP = 300  # frames: the dress-up scene opens with a description card for about 2.5 s


def start_xvfb():
    """An Xvfb on a free display; (process, ":N")."""
    if not shutil.which("Xvfb"):
        return None, None
    r, w = os.pipe()
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", SCREEN, "-nolisten", "tcp"],
                            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    number = b""
    with os.fdopen(r, "rb") as f:
        while not number.endswith(b"\n"):
            c = f.read(1)
            if not c:
                break
            number += c
    if not number.strip():
        proc.kill()
        return None, None
    return proc, ":" + number.decode().strip()


def run(cmd, env, want_stamp=False):
    """Runs cmd; (milliseconds from launch to first present or None, stderr)."""
    launched = time.time_ns()
    p = subprocess.run(cmd, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.PIPE, text=True, timeout=120)
    if p.returncode != 0:
        sys.exit(f"desktop_start: {' '.join(cmd)} exited with {p.returncode}:\n{p.stderr}")
    ms = None
    if want_stamp:
        m = STAMP.search(p.stderr)
        if not m:
            sys.exit(f"desktop_start: no first-frame stamp from {cmd[0]}:\n{p.stderr}")
        ms = (int(m.group(1)) - launched) / 1e6
    return ms, p.stderr


def driver_env(driver, display):
    env = dict(os.environ, VELMIRA_RENDERER="software", VELMIRA_FRAME_STATS="1")
    for k in ("VELMIRA_WINDOW_SIZE", "VELMIRA_EXIT_AFTER_FRAMES", "VELMIRA_STATS_WARMUP", "SDL_RENDER_DRIVER"):
        env.pop(k, None)
    if driver == "x11":
        env["SDL_VIDEODRIVER"] = "x11"
        env["DISPLAY"] = display
    else:
        env["SDL_VIDEODRIVER"] = "offscreen"
        env.pop("DISPLAY", None)
    return env


def start_bench(game, bare, env, runs, scene, cache="cold"):
    warm = cache != "cold"
    g, b = [], []
    size = None
    e = dict(env, VELMIRA_EXIT_AFTER_FRAMES="1")
    with tempfile.TemporaryDirectory(prefix="velmira-warm-") as kept:
        if warm:  # one untimed start fills the data folder's raster cache
            run([game, "--scene", scene, "--data-dir", kept], e, True)
        for i in range(runs):
            # Alternate who goes first, so drift and warm caches favour neither.
            order = ("game", "bare") if i % 2 == 0 else ("bare", "game")
            for who in order:
                with tempfile.TemporaryDirectory(prefix="velmira-start-") as data:
                    if who == "game":
                        if cache == "rasters-cold":
                            shutil.rmtree(os.path.join(kept, "cache", "rasters"), ignore_errors=True)
                        ms, _ = run([game, "--scene", scene, "--data-dir", kept if warm else os.path.join(data, "d")],
                                    e, True)
                        g.append(ms)
                        continue
                    ms, err = run([bare], env, True)
                    size = size or WINDOW.search(err).group(1)
                    b.append(ms)
    ratios = [x / y for x, y in zip(g, b)]
    return statistics.median(g), statistics.median(b), statistics.median(ratios), min(g), max(g), min(b), max(b), size


def frame_bench(game, bare, env, frames, runs, size):
    e = dict(env)
    if size:
        e["VELMIRA_WINDOW_SIZE"] = size
    g, b, shown = [], [], None
    for _ in range(runs):
        with tempfile.TemporaryDirectory(prefix="velmira-frame-") as data:
            _, err = run([game, "--scene", "Velmira", "--data-dir", os.path.join(data, "d")],
                         dict(e, VELMIRA_EXIT_AFTER_FRAMES=str(frames + WARMUP), VELMIRA_STATS_WARMUP=str(WARMUP)))
            g.append(float(CPU.search(err).group(1)))
        _, err = run([bare, "--frames", str(frames + 60)], e)
        b.append(float(CPU.search(err).group(1)))
        shown = WINDOW.search(err).group(1)
    return statistics.median(g), statistics.median(b), shown


def machine():
    model = "?"
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    load = os.getloadavg()
    return (f"{time.strftime('%Y-%m-%d %H:%M', time.gmtime())} UTC, {platform.node()}, {model}, "
            f"{os.cpu_count()} CPUs, load {load[0]:.2f} {load[1]:.2f} {load[2]:.2f}")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--build", default=os.path.join(HERE, "..", "build-perf"))
    ap.add_argument("--game", help="the game binary (default: BUILD/app/velmira)")
    ap.add_argument("--runs", type=int, default=20, help="start-up runs of each program per driver")
    ap.add_argument("--frames", type=int, default=600, help="measured frames after the warm-up")
    ap.add_argument("--frame-runs", type=int, default=3, help="frame runs of each program per size")
    ap.add_argument("--drivers", default="x11,offscreen")
    ap.add_argument("--scene", default="Splash", help="the scene whose first frame is timed")
    ap.add_argument("--cache", default="cold", choices=("cold", "warm", "rasters-cold", "all"))
    ap.add_argument("--no-frames", action="store_true")
    ap.add_argument("--no-start", action="store_true")
    a = ap.parse_args()
    game = a.game or os.path.join(a.build, "app", "velmira")
    bare = os.path.join(a.build, "bench", "bare_window")
    for p in (game, bare):
        if not os.access(p, os.X_OK):
            sys.exit(f"desktop_start: {p} missing: build with -DVELMIRA_BENCH=ON")
    print(f"machine: {machine()}")
    xvfb, display = None, None
    drivers = [d for d in a.drivers.split(",") if d]
    if "x11" in drivers:
        xvfb, display = start_xvfb()
        if not xvfb:
            print("x11: no Xvfb here; skipped")
            drivers.remove("x11")
    try:
        for d in drivers:
            env = driver_env(d, display)
            label = f"{d} (Xvfb {SCREEN})" if d == "x11" else d
            caches = ("cold", "warm", "rasters-cold") if a.cache == "all" else (a.cache,)
            for cache in caches if not a.no_start else ():
                gm, bm, r, gmin, gmax, bmin, bmax, size = start_bench(game, bare, env, a.runs, a.scene, cache)
                what = {"cold": "new data folder", "warm": "data folder of an earlier start",
                        "rasters-cold": "earlier data folder without its rasters"}[cache]
                print(f"{label}, software, window {size}, {what}: start to first present of {a.scene}, median of "
                      f"{a.runs}: game {gm:.1f} ms ({gmin:.1f}..{gmax:.1f}), bare {bm:.1f} ms ({bmin:.1f}..{bmax:.1f}), "
                      f"game/bare {gm / bm:.2f} (median of pair ratios {r:.2f})")
                print("ROW " + json.dumps({
                    "measure": f"window start to first frame of {a.scene} ({d}, {what})", "value": round(gm, 1),
                    "unit": "ms", "floor_name": "bare SDL2 window", "floor": round(bm, 1), "ratio": round(r, 3),
                    "target": 1.2 if cache == "warm" else None, "target_of": "ratio", "better": "lower",
                    "note": "ratio: median of interleaved pair ratios",
                    "command": f"python3 bench/desktop_start.py --build {{build}} --no-frames --drivers {d} "
                               f"--cache {cache} --runs {a.runs}"}))
            if not a.no_frames:
                for size in (None, "540x960"):
                    g, b, shown = frame_bench(game, bare, env, a.frames, a.frame_runs, size)
                    print(f"{label}, software, window {shown}{' (default)' if size is None else ''}: "
                          f"CPU per frame over {a.frames} frames after {WARMUP}, median of {a.frame_runs}: "
                          f"dress-up {g:.3f} ms, bare empty frame {b:.3f} ms, ratio {g / b:.1f}")
    finally:
        if xvfb:
            xvfb.terminate()
            xvfb.wait()
    return 0


if __name__ == "__main__":
    sys.exit(main())
