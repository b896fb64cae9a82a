#!/usr/bin/env bash
# Configures and builds into build/ (Ninja, ccache when present).
# Arguments name the targets to build (default: everything).
#   PV_BUILD_PROGRAM_ONLY=1  configure without the tests and the benchmarks
#                            and without debug information (what the demo
#                            needs: scripts/run-demo.sh builds in build-demo/)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
# CI (CI=true) builds without debug information (nobody debugs a CI build;
# writing it costs a third of a unit's compile time) and compiles the tests'
# own code at -O0 (most of a cold build; the program under test keeps -O2):
# a test unit compiles in a fifth less CPU than at -O1, and the tests spend
# their time in the program and the database, not in their own code.
CONFIGURE=()
if [ "${CI:-}" = "true" ]; then
  CONFIGURE+=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" -DPORVENTO_TEST_COMPILE_OPTIONS="-O0 -g0")
fi
if [ "${PV_BUILD_PROGRAM_ONLY:-}" = "1" ]; then
  CONFIGURE+=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" -DPORVENTO_BUILD_TESTS=OFF -DPORVENTO_BUILD_BENCH=OFF)
fi
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" "${CONFIGURE[@]}"
fi
if [ "$#" -gt 0 ]; then
  cmake --build "$BUILD_DIR" -j "$(nproc)" --target "$@"
else
  cmake --build "$BUILD_DIR" -j "$(nproc)"
fi
