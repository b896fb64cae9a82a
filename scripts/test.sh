#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test on SQLite and on a
# throwaway PostgreSQL 15 cluster started (and stopped) for the run.
# PV_TEST_JOBS: test programs run at once (default: one per core).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
BUILD_DIR="${BUILD_DIR:-build}"
export QT_QPA_PLATFORM=offscreen
# The CPU the tests cost, for scripts/ci-cost.sh: the test programs (the
# shell's children while ctest runs) and the PostgreSQL server (written by
# with-postgres.sh).
mkdir -p "$BUILD_DIR/Testing/Temporary"
PV_PG_CPU_FILE="$(cd "$BUILD_DIR/Testing/Temporary" && pwd)/pv-pg-cpu.txt"
export PV_PG_CPU_FILE
rm -f "$PV_PG_CPU_FILE"
# The children's user and system seconds so far (`times` in this shell:
# in a command substitution it would see the subshell's children only).
cpu_file="$BUILD_DIR/Testing/Temporary/pv-times.txt"
children_cpu() {
  tail -n 1 "$cpu_file" | awk '{ for (i = 1; i <= 2; i++) { v = $i; sub(/s$/, "", v); split(v, p, "m"); t[i] = p[1] * 60 + p[2] } print t[1], t[2] }'
}
times >"$cpu_file"
before="$(children_cpu)"
status=0
scripts/with-postgres.sh ctest --test-dir "$BUILD_DIR" --output-on-failure -j "${PV_TEST_JOBS:-$(nproc)}" "$@" || status=$?
times >"$cpu_file"
after="$(children_cpu)"
rm -f "$cpu_file"
{
  echo "$before $after" | awk '{ printf "CPU of the test programs (ctest and its children): user %.0f s, system %.0f s\n", $3 - $1, $4 - $2 }'
  if [ -f "$PV_PG_CPU_FILE" ]; then cat "$PV_PG_CPU_FILE"; fi
} >"$BUILD_DIR/Testing/Temporary/pv-test-cpu.txt" 2>/dev/null || true
exit "$status"
