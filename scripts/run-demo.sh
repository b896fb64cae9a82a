#!/usr/bin/env bash
# Installs what is needed, builds the program (in build-demo/), creates the
# demo company database on SQLite when it is missing (or upgrades its schema),
# and starts the program on it.
#   PORVENTO_ADMIN_PASSWORD  the demo administrator's password (asked when unset)
#   PORVENTO_DEMO_DIR        where the demo company lives (default: demo/)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$(pwd)"
scripts/deps.sh
# The demo needs the program and the database tool only: a build folder of
# its own configured without the tests and the benchmarks (and without debug
# information), so a first start compiles a third of what scripts/test.sh does.
BUILD_DIR="${BUILD_DIR:-build-demo}"
BUILD_DIR="$BUILD_DIR" PV_BUILD_PROGRAM_ONLY=1 scripts/build.sh porvento porvento-db
DEMO_DIR="${PORVENTO_DEMO_DIR:-$ROOT/demo}"
DB="$DEMO_DIR/porvento-demo.db"
mkdir -p "$DEMO_DIR"
if [ ! -f "$DB" ]; then
  echo "Creating the demo company in $DB"
  # porvento-db reads PORVENTO_ADMIN_PASSWORD from its environment (or asks):
  # a password given as an argument would show in every user's process list.
  "$BUILD_DIR/database/porvento-db" create "$DB" --demo
else
  # A demo company made by an older build gets the newer tables.
  "$BUILD_DIR/database/porvento-db" upgrade "$DB"
fi
# The program reads Conn.udl from its current directory.
if [ ! -f "$DEMO_DIR/Conn.udl" ]; then
  printf '[oledb]\n; Porvento demo company\nProvider=SQLite;Data Source=%s\n' "$DB" > "$DEMO_DIR/Conn.udl"
fi
cd "$DEMO_DIR"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: starting the program on a virtual X server (xvfb-run)."
  exec xvfb-run -a "$ROOT/$BUILD_DIR/bin/porvento" "$@"
fi
exec "$ROOT/$BUILD_DIR/bin/porvento" "$@"
