#!/usr/bin/env python3
"""Long play: runs the game for many rounds (or many simulated challenge games) in
one process and checks that nothing it keeps grows with the time played.

  check_footprint.py rounds BINARY ROUNDS [options]   every scene in turn, ROUNDS times
  check_footprint.py games BINARY GAMES [options]     GAMES simulated challenge games

options:
  --warmup N        samples before the reference one (default 3)
  --every K         games: one sample every K games (default GAMES / 20)
  --rss-drift PCT   also fail when resident memory grew more than PCT percent from
                    the end of the warm-up to the end (leave it out under sanitizers,
                    whose quarantine grows memory by design)
  --window          rounds: in the window (software renderer, SDL's offscreen
                    driver), a picture drawn at each scene, so the desktop's
                    sprite and text caches take part
  --data-dir DIR    rounds: the data folder (default: a fresh temporary one)

A store passes when, after the warm-up, it never holds more than one entry over
its most by the end of the warm-up (a delayed call or a tween may or may not be
pending when a sample is taken), or than its fixed capacity (a ring). Prints one line per sample and
a summary; exit status 1 on a failure.
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def run_rounds(a):
    with open(os.path.join(HERE, "round_trip.script")) as f:
        round_text = f.read()
    work = a.data_dir or tempfile.mkdtemp(prefix="velmira-longplay-")
    script = os.path.join(work, "long_play.script")
    os.makedirs(work, exist_ok=True)
    shutil.rmtree(os.path.join(work, "data"), ignore_errors=True)  # every run starts as a new player
    if a.window:  # a script in the window draws only its screenshots: one at each scene
        shot = os.path.join(work, "shot.png")
        round_text = "".join(l + (f"screenshot {shot}\n" if l.startswith("wait") else "")
                             for l in round_text.splitlines(keepends=True))
    with open(script, "w") as f:
        for _ in range(a.count):
            f.write(round_text)
            f.write("dump footprint\n")
    cmd = [a.binary, "--data-dir", os.path.join(work, "data"), "--script", script]
    env = dict(os.environ)
    if a.window:
        env.update(SDL_VIDEODRIVER="offscreen", VELMIRA_RENDERER="software", SDL_AUDIODRIVER="dummy")
    else:
        cmd.insert(1, "--headless")
        env.update(DISPLAY="", WAYLAND_DISPLAY="", SDL_AUDIODRIVER="none")
    p = subprocess.run(cmd, env=env, capture_output=True, text=True)
    if p.returncode != 0:
        sys.exit(f"long play failed (exit {p.returncode}):\n{p.stderr[-3000:]}")
    return [json.loads(l) for l in p.stdout.splitlines() if l.startswith('{"rss_kib"')], "round"


def run_games(a):
    every = a.every or max(1, a.count // 20)
    cmd = [a.binary, "--headless", "--simulate", str(a.count), "--mode", "multi", "--footprint-every", str(every)]
    p = subprocess.run(cmd, capture_output=True, text=True)
    if p.returncode != 0:
        sys.exit(f"simulation failed (exit {p.returncode}):\n{p.stderr[-3000:]}")
    return [json.loads(l) for l in p.stderr.splitlines() if l.startswith('{"games"')], "games"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("kind", choices=["rounds", "games"])
    ap.add_argument("binary")
    ap.add_argument("count", type=int)
    ap.add_argument("--warmup", type=int, default=3)
    ap.add_argument("--every", type=int, default=0)
    ap.add_argument("--rss-drift", type=float)
    ap.add_argument("--window", action="store_true")
    ap.add_argument("--data-dir")
    a = ap.parse_args()
    samples, unit = run_rounds(a) if a.kind == "rounds" else run_games(a)
    if len(samples) <= a.warmup:
        sys.exit(f"{len(samples)} samples: need more than the warm-up of {a.warmup}")
    for i, s in enumerate(samples):
        at = s.get("games", i + 1)
        heap = f" heap {s['heap_kib']} KiB used, {s['heap_free_kib']} free" if "heap_kib" in s else ""
        print(f"{unit} {at}: rss {s['rss_kib']} KiB{heap} {json.dumps(s['footprint']['sizes'])}")
    ref = samples[a.warmup - 1] if a.warmup > 0 else samples[0]
    warm = samples[:max(a.warmup, 1)]
    failures = []
    caps = ref["footprint"]["caps"]
    for name in ref["footprint"]["sizes"]:
        allowed = max(s["footprint"]["sizes"].get(name, 0) for s in warm)
        allowed = max(allowed + 1, caps.get(name, 0))
        worst = max(s["footprint"]["sizes"].get(name, 0) for s in samples[a.warmup:])
        if worst > allowed:
            failures.append(f"{name} grew to {worst} (allowed {allowed} after the warm-up)")
    first, last = ref["rss_kib"], samples[-1]["rss_kib"]
    drift = 100.0 * (last - first) / first if first else 0.0
    peak = max(s["rss_kib"] for s in samples[a.warmup:])
    print(f"summary: {len(samples)} samples, warm-up {a.warmup}; rss {first} KiB after the warm-up, "
          f"{last} KiB at the end (drift {drift:+.2f}%), peak {peak} KiB; load {open('/proc/loadavg').read().split()[0]}")
    if a.rss_drift is not None and drift > a.rss_drift:
        failures.append(f"resident memory drifted {drift:+.2f}% (limit {a.rss_drift}%)")
    for f in failures:
        print("FAIL: " + f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
