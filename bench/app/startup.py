#!/usr/bin/env python3
"""Starts the program up to its main window again and again, in fresh
processes, and prints min / median / max of what each start cost.

    bench/app/startup.py <bench_startup> [runs] [variant args ...]

Each variant is a set of arguments for bench_startup ("" for none, e.g.
"--eager-gl"); the variants' runs alternate so that the machine's load
falls on all of them alike. Run it on the display the program would use
(an X server: xvfb-run -a bench/app/startup.py ...).
"""
import os
import statistics
import subprocess
import sys
import time


def main():
    probe = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    variants = sys.argv[3:] or [""]
    results = {v: [] for v in variants}
    for _ in range(runs):
        for v in variants:
            env = dict(os.environ, PV_PROBE_LAUNCH_NS=str(time.time_ns()))
            out = subprocess.run([probe] + v.split(), env=env, capture_output=True, text=True).stdout
            line = [l for l in out.splitlines() if l.startswith("wall=")]
            if not line:
                sys.exit("no report from %s %s:\n%s" % (probe, v, out))
            results[v].append({k: float(x) for k, x in (p.split("=") for p in line[-1].split())})
    for v in variants:
        rows = results[v]
        print("%-12s" % (v or "(as built)"), end="")
        for key in ("wall", "cpu", "rss", "hwm", "glshare"):
            vals = [r[key] for r in rows]
            print("  %s %.0f / %.0f / %.0f" % (key, min(vals), statistics.median(vals), max(vals)), end="")
        print("  (n=%d)" % len(rows))


if __name__ == "__main__":
    main()
