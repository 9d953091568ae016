#!/usr/bin/env python3
"""Runs a Google Benchmark program and prints each case's ns per object and its
ratio to the plain std::function loop of the same size from the same run."""
import json
import subprocess
import sys


def main():
    if len(sys.argv) < 2:
        print("usage: compare.py BENCH_BINARY [benchmark args...]", file=sys.stderr)
        return 2
    out = subprocess.run([sys.argv[1], "--benchmark_format=json", *sys.argv[2:]],
                         check=True, capture_output=True, text=True).stdout
    rows = json.loads(out)["benchmarks"]
    # With repetitions, compare the medians only.
    if any(r.get("aggregate_name") == "median" for r in rows):
        rows = [dict(r, name=r["name"].rsplit("_", 1)[0]) for r in rows if r.get("aggregate_name") == "median"]
    base = {}
    for r in rows:
        name, _, size = r["name"].partition("/")
        if name == "BM_PlainFunctionLoop":
            base[size] = r["per_obj"]
    print(f"{'case':34} {'ns/obj/frame':>13} {'x plain loop':>13} {'allocs/frame':>13}")
    for r in rows:
        name, _, size = r["name"].partition("/")
        ns = r["per_obj"] * 1e9
        ratio = r["per_obj"] / base[size] if size in base else float("nan")
        print(f"{name + '/' + size:34} {ns:13.3f} {ratio:13.2f} {r.get('allocs', 0):13.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
