#!/usr/bin/env python3
"""Starts the program as a user does, through the login to its main window
on the demo company, again and again in fresh processes, and prints min /
median / max of what each start cost.

    bench/app/startup.py <bench_startup> [runs] [variant args ...]

The demo company is made once, in a temporary folder, by porvento-db (the
one built beside the probe, or PV_PORVENTO_DB) with an administrator's
password of its own; each start reads its Conn.udl there, and the probe
types that password into the login window. One start before the timed ones
is the company's first (the first login's settings), not counted.

Each variant is a set of arguments for bench_startup ("" for none, e.g.
"--eager-gl"); the variants' runs alternate so that the machine's load
falls on all of them alike. Run it on the display the program would use
(an X server: xvfb-run -a bench/app/startup.py ...).
"""
import os
import secrets
import statistics
import subprocess
import sys
import tempfile
import time


def porvento_db(probe):
    given = os.environ.get("PV_PORVENTO_DB")
    if given:
        return given
    build = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(probe))))
    return os.path.join(build, "database", "porvento-db")


def start(probe, args, env, folder):
    env = dict(env, PV_PROBE_LAUNCH_NS=str(time.time_ns()))
    run = subprocess.run([probe] + args, env=env, cwd=folder, capture_output=True, text=True, timeout=120)
    line = [l for l in run.stdout.splitlines() if l.startswith("wall=")]
    if not line:
        sys.exit("no report from %s %s:\n%s%s" % (probe, " ".join(args), run.stdout, run.stderr))
    return {k: float(x) for k, x in (p.split("=") for p in line[-1].split())}


def main():
    probe = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    variants = sys.argv[3:] or [""]
    with tempfile.TemporaryDirectory(prefix="pv-startup-") as folder:
        env = dict(os.environ, PORVENTO_ADMIN_PASSWORD=secrets.token_urlsafe(12))
        db = os.path.join(folder, "demo.db")
        subprocess.run([porvento_db(probe), "create", db, "--demo"], env=env, check=True,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
        with open(os.path.join(folder, "Conn.udl"), "w") as f:
            f.write("[oledb]\n; Porvento demo company\nProvider=SQLite;Data Source=%s\n" % db)
        start(probe, variants[0].split(), env, folder)
        results = {v: [] for v in variants}
        for _ in range(runs):
            for v in variants:
                results[v].append(start(probe, v.split(), env, folder))
    for v in variants:
        rows = results[v]
        print("%-12s" % (v or "(as built)"), end="")
        for key in ("wall", "cpu", "rss", "hwm", "glshare"):
            vals = [r[key] for r in rows]
            print("  %s %.0f / %.0f / %.0f" % (key, min(vals), statistics.median(vals), max(vals)), end="")
        print("  (n=%d)" % len(rows))


if __name__ == "__main__":
    main()
