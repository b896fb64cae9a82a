#!/usr/bin/env python3
"""Ratios of a path to its raw baseline, repetition by repetition.

Run a benchmark program with --benchmark_repetitions=N
--benchmark_enable_random_interleaving=true --benchmark_format=json
--benchmark_out=<file>, then:

    bench/support/ratios.py <file> PATH=RAW [PATH=RAW ...]

PATH and RAW are benchmark names with {e} standing for the engine
(SQLite, PostgreSQL). Repetition i of PATH is divided by repetition i of
RAW (wall time; the two ran interleaved in the same run), and the
min / median / max of the ratios are printed with both medians.
"""
import json
import statistics
import sys


def main():
    data = json.load(open(sys.argv[1]))
    runs = {}
    for b in data["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        runs.setdefault(b["run_name"], []).append(b["real_time"] * {"ns": 1e-6, "us": 1e-3, "ms": 1, "s": 1e3}[b["time_unit"]])
    def find(name):
        # Names may carry the run's settings ("/iterations:3", "/real_time").
        for key in sorted(runs):
            if key == name or key.startswith(name + "/"):
                return runs[key]
        return None

    for pair in sys.argv[2:]:
        path, raw = pair.split("=")
        for e in ("SQLite", "PostgreSQL"):
            p, r = find(path.format(e=e)), find(raw.format(e=e))
            if not p or not r:
                continue
            ratios = sorted(a / b for a, b in zip(p, r))
            print(f"{path.format(e=e):55s} {statistics.median(p):9.1f} ms / {statistics.median(r):9.1f} ms"
                  f"  ratio {ratios[0]:.2f} / {statistics.median(ratios):.2f} / {ratios[-1]:.2f}  (n={len(ratios)})")


if __name__ == "__main__":
    main()
