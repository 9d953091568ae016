#!/usr/bin/env python3
"""Damaged data folders: the game started on each of many seeded damages.

A data folder is made by playing (the store with a write-ahead log still holding
saves, as a killed run leaves it; a saved look; a scheduled notification; the
analytics files; a cached remote-settings document). Each case copies it, damages
one file (cut at a random offset, random bytes flipped, emptied, a folder in its
place, made read-only, or a stray rollback journal beside the store) and starts
the real program on it twice. Checked every time:

  - both starts run to the end;
  - what was set aside is exactly the damaged file (or, for the store, the store
    with its log), byte for byte, under a `.damaged-` name; nothing else is;
  - a damaged file not set aside still holds its bytes (never deleted);
  - the player is told once that progress was set aside when the store was, and
    never otherwise; the log says it once;
  - the store's values are those played unless the store itself was damaged;
  - the second start sets nothing aside and tells nothing.

Prints one line of totals and, with --json, writes them with a row per file and
damage: how many were set aside and how many read fine (values intact or not).
"""
import argparse
import concurrent.futures
import json
import os
import random
import shutil
import sqlite3
import stat
import subprocess
import sys
import tempfile

PROGRESS_TOAST = "Toast: Your saved progress could not be read and was set aside (long)"
STORE = ("prefs.db", "prefs.db-wal", "prefs.db-shm")

FIXTURE_SCRIPT = """\
load MainSelection
frames 10
pref set int TotalCoins 4242
pref set string Tagname "damaged-stores"
notify schedule 7 86400 "Come back" "A new look waits"
frames 5
frames 10
"""


def run(binary, data, args, timeout=120):
    env = dict(os.environ, DISPLAY="", WAYLAND_DISPLAY="", SDL_AUDIODRIVER="none")
    return subprocess.run([binary, "--headless", "--data-dir", data, "--verbose"] + args, capture_output=True,
                          text=True, errors="replace", timeout=timeout, env=env)


def store_values(folder):
    """The store's rows as another program reads them, on a copy (never the folder itself)."""
    with tempfile.TemporaryDirectory() as tmp:
        for name in STORE:
            src = os.path.join(folder, name)
            if os.path.isfile(src):
                shutil.copyfile(src, os.path.join(tmp, name))
        db = sqlite3.connect(os.path.join(tmp, "prefs.db"))
        try:
            prefs = sorted(db.execute("SELECT key, kind, value FROM prefs").fetchall())
            looks = sorted(db.execute("SELECT scene, slot, code FROM looks").fetchall())
        except sqlite3.DatabaseError:
            return None
        finally:
            db.close()
        return prefs, looks


def make_fixture(binary, folder, script_dir):
    os.makedirs(folder)
    script = os.path.join(script_dir, "fixture.script")
    with open(script, "w") as f:
        f.write(FIXTURE_SCRIPT)
    r = run(binary, folder, ["--script", script])
    if r.returncode != 0:
        sys.exit("the fixture run failed:\n" + r.stderr[-3000:])
    # Saves still in the log, as a run killed after them leaves it.
    pid = os.fork()
    if pid == 0:
        db = sqlite3.connect(os.path.join(folder, "prefs.db"), isolation_level=None)
        db.execute("PRAGMA journal_mode=WAL")
        db.execute("CREATE TABLE IF NOT EXISTS looks (scene TEXT NOT NULL, slot INTEGER NOT NULL, code TEXT NOT NULL, "
                   "PRIMARY KEY (scene, slot))")
        for i in range(12):
            db.execute("INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?, 0, ?)", ("Level%d" % i, i))
        db.execute("INSERT OR REPLACE INTO looks VALUES ('Velmira', 1, 'LOOK-IN-THE-LOG')")
        os._exit(0)  # no close: no checkpoint, the log stays
    os.waitpid(pid, 0)
    os.makedirs(os.path.join(folder, "cache"), exist_ok=True)
    with open(os.path.join(folder, "cache", "remote_settings.json"), "w") as f:
        json.dump({"daily_reward": 5, "show_more_apps": True, "greeting": "hello"}, f)
    if not os.path.getsize(os.path.join(folder, "prefs.db-wal")):
        sys.exit("the fixture has no write-ahead log")
    return store_values(folder)


def files_of(folder):
    out = []
    for root, _, names in os.walk(folder):
        for n in names:
            out.append(os.path.relpath(os.path.join(root, n), folder))
    return sorted(out)


def snapshot(folder):
    snap = {}
    for rel in files_of(folder):
        with open(os.path.join(folder, rel), "rb") as f:
            snap[rel] = f.read()
    return snap


def damage(folder, rel, kind, rng):
    path = os.path.join(folder, rel)
    if kind == "journal":
        with open(path, "wb") as f:
            f.write(bytes(rng.randrange(256) for _ in range(rng.randrange(1, 4096))))
        return "a stray journal of random bytes"
    data = open(path, "rb").read()
    if kind == "truncate":
        at = rng.randrange(1, len(data))
        open(path, "wb").write(data[:at])
        return "cut at %d of %d" % (at, len(data))
    if kind == "flip":
        b = bytearray(data)
        spots = sorted(rng.randrange(len(b)) for _ in range(rng.randrange(1, 5)))
        for at in spots:
            b[at] ^= rng.randrange(1, 256)
        open(path, "wb").write(bytes(b))
        return "bytes flipped at %s" % spots
    if kind == "zero":
        open(path, "wb").close()
        return "emptied"
    if kind == "folder":
        os.remove(path)
        os.makedirs(path)
        return "a folder in its place"
    if kind == "readonly":
        os.chmod(path, stat.S_IRUSR | stat.S_IRGRP | stat.S_IROTH)
        return "made read-only"
    raise ValueError(kind)


def kinds_for(size):
    kinds = ["flip", "zero", "folder", "readonly"] if size else ["folder", "readonly"]
    if size > 1:
        kinds.append("truncate")
    return kinds


def origin_of(rel_aside):
    """The file a set-aside name stands for: the store's log and index go along as NAME-wal, NAME-shm."""
    base, _, rest = rel_aside.partition(".damaged-")
    for extra in ("-wal", "-shm"):
        if rest.endswith(extra):
            return base + extra
    return base


def check_case(binary, fixture, expected, work, index, rel, kind, seed):
    rng = random.Random(seed)
    folder = os.path.join(work, "case-%d" % index)
    shutil.copytree(fixture, folder)
    what = damage(folder, rel, kind, rng)
    before = snapshot(folder)
    problems = []
    result = {"file": rel, "damage": kind, "what": what}

    def fail(text):
        problems.append("case %d (%s: %s): %s" % (index, rel, what, text))

    r = run(binary, folder, ["--frames", "5"])
    if r.returncode != 0:
        fail("the game did not run (exit %d): %s" % (r.returncode, r.stderr[-800:]))
    log = r.stderr.split("\n")  # the game's lines; a damaged file's bytes must not make more of them
    aside = []
    for root, dirs, names in os.walk(folder):
        for n in dirs + names:
            if ".damaged-" in n:
                aside.append(os.path.relpath(os.path.join(root, n), folder))
        dirs[:] = [d for d in dirs if ".damaged-" not in d]
    origins = {origin_of(a) for a in aside}
    in_store = rel in STORE or rel == "prefs.db-journal"
    allowed = set(STORE) | {"prefs.db-journal"} if in_store else {rel}
    if not origins <= allowed:
        fail("set aside what was not damaged: %s" % sorted(origins - allowed))
    for a in aside:
        src = origin_of(a)
        full = os.path.join(folder, a)
        if src == "prefs.db-shm" or os.path.isdir(full):
            continue  # SQLite rebuilds the -shm index from the log; a folder has no bytes
        if src in before and open(full, "rb").read() != before[src]:
            fail("%s is not the damaged bytes of %s" % (a, src))
    # The player hears of it when saves were set aside: the store, or its log as a file
    # (a folder in the log's place, or a stray journal, held none of them).
    store_aside = any(origin_of(a) == "prefs.db" or (origin_of(a) == "prefs.db-wal" and
                                                     os.path.isfile(os.path.join(folder, a))) for a in aside)
    toasts = sum(PROGRESS_TOAST in line for line in log)
    if toasts != (1 if store_aside else 0):
        fail("the player was told %d times that progress was set aside (set aside: %s)" % (toasts, sorted(aside)))
    for a in aside:
        if a.endswith(("-wal", "-shm")):
            continue  # went along with the store, in the store's line
        said = sum(("moved aside" in line or "copied aside" in line) and os.path.basename(a) in line
                   and line.startswith(("error:", "warning:")) for line in log)  # the game's log, echoed
        if said != 1:
            fail("the log said %d times that %s was set aside" % (said, a))
    if rel not in origins and kind not in ("folder",) and not (in_store and rel != "prefs.db-journal"):
        now = os.path.join(folder, rel)
        if not os.path.isfile(now) or not open(now, "rb").read().startswith(before[rel]):
            fail("the damaged %s was neither set aside nor kept as it was" % rel)
    values = store_values(folder)
    if not in_store and values != expected:
        fail("the store's values changed though it was not damaged")
    if origins:
        result["verdict"] = "set aside" if store_aside or not in_store else "set aside, no saves in it"
    elif in_store:
        result["verdict"] = "read fine, values intact" if values == expected else "read fine, values changed"
    else:
        result["verdict"] = "read fine"
    r2 = run(binary, folder, ["--frames", "3"])
    if r2.returncode != 0:
        fail("the second start failed (exit %d)" % r2.returncode)
    again = [line for line in r2.stderr.split("\n") if "aside" in line or PROGRESS_TOAST in line]
    if again:
        fail("the second start set aside or told again: %s" % again[:3])
    if not problems:
        shutil.rmtree(folder, ignore_errors=True)
    return result, problems


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--cases", type=int, default=150)
    ap.add_argument("--seed", type=int, default=19)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--json")
    a = ap.parse_args()
    shutil.rmtree(a.work, ignore_errors=True)
    os.makedirs(a.work)
    fixture = os.path.join(a.work, "fixture")
    expected = make_fixture(a.binary, fixture, a.work)
    files = files_of(fixture)
    sizes = {rel: os.path.getsize(os.path.join(fixture, rel)) for rel in files}
    rng = random.Random(a.seed)
    cases = []
    for i in range(a.cases):
        rel = rng.choice(files + ["prefs.db-journal"])
        kind = "journal" if rel == "prefs.db-journal" else rng.choice(kinds_for(sizes[rel]))
        cases.append((i, rel, kind, rng.randrange(1 << 30)))
    problems, results = [], []
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        futures = [pool.submit(check_case, a.binary, fixture, expected, a.work, *c) for c in cases]
        for f in futures:
            res, p = f.result()
            results.append(res)
            problems += p
    table = {}
    for res in results:
        row = table.setdefault("%s / %s" % (res["file"], res["damage"]), {})
        row[res["verdict"]] = row.get(res["verdict"], 0) + 1
    totals = {}
    for res in results:
        totals[res["verdict"]] = totals.get(res["verdict"], 0) + 1
    print("damaged stores: %d cases, %d processes, files %s; %s; %d problems" %
          (len(cases), 2 * len(cases), files, json.dumps(totals, sort_keys=True), len(problems)))
    if a.json:
        with open(a.json, "w") as f:
            json.dump({"cases": len(cases), "seed": a.seed, "totals": totals, "rows": table,
                       "problems": problems}, f, indent=1, sort_keys=True)
    for p in problems[:40]:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
