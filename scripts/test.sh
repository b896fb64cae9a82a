#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test on SQLite and on a
# throwaway PostgreSQL 15 cluster started (and stopped) for the run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
BUILD_DIR="${BUILD_DIR:-build}"
export QT_QPA_PLATFORM=offscreen
scripts/with-postgres.sh ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)" "$@"
