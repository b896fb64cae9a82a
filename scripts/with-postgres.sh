#!/usr/bin/env bash
# Runs a command beside a throwaway PostgreSQL 15 cluster: initdb in a
# temporary folder, loopback only, stopped and removed again by a trap.
# The command finds the server in PV_TEST_PG (a connection string).
set -euo pipefail
PGBIN="${PGBIN:-/usr/lib/postgresql/15/bin}"
if [ ! -x "$PGBIN/initdb" ]; then
  echo "PostgreSQL 15 is not installed ($PGBIN/initdb missing)" >&2
  exit 1
fi
PGDATA_DIR="$(mktemp -d /tmp/pv-pg.XXXXXX)"
RUN_AS=()
if [ "$(id -u)" -eq 0 ]; then
  chown postgres:postgres "$PGDATA_DIR"
  RUN_AS=(runuser -u postgres --)
fi
# With PV_PG_CPU_FILE set, the server's CPU is written there before the
# cluster stops: the postmaster's own, what the backends it has reaped used,
# and what its helpers still running (checkpointer, WAL writer, ...) used.
record_server_cpu() {
  [ -n "${PV_PG_CPU_FILE:-}" ] || return 0
  local pid
  pid="$(head -n 1 "$PGDATA_DIR/data/postmaster.pid" 2>/dev/null)" || return 0
  [ -r "/proc/$pid/stat" ] || return 0
  # Fields after the command name: utime stime cutime cstime are 12-15, the
  # parent is 2.
  { sed 's/^.*) //' "/proc/$pid/stat" | awk '{ print "postmaster", $12 + $14, $13 + $15 }'
    for f in /proc/[0-9]*/stat; do
      sed 's/^.*) //' "$f" 2>/dev/null | awk -v parent="$pid" '$2 == parent { print "child", $12 + $14, $13 + $15 }'
    done
  } | awk -v tck="$(getconf CLK_TCK)" '{ u += $2; s += $3 }
      END { printf "CPU of the PostgreSQL server (postmaster, backends and helpers): user %.0f s, system %.0f s\n", u / tck, s / tck }' \
    >"$PV_PG_CPU_FILE" 2>/dev/null || true
}
stop_cluster() {
  record_server_cpu
  "${RUN_AS[@]}" "$PGBIN/pg_ctl" -D "$PGDATA_DIR/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$PGDATA_DIR"
}
trap stop_cluster EXIT INT TERM
"${RUN_AS[@]}" "$PGBIN/initdb" -D "$PGDATA_DIR/data" -U postgres --auth=trust -E UTF8 --locale=C.UTF-8 >"$PGDATA_DIR/initdb.log" 2>&1 \
  || { cat "$PGDATA_DIR/initdb.log" >&2; exit 1; }
# A throwaway cluster: nothing written needs to survive a crash (fsync,
# synchronous_commit and full_page_writes off), nothing is replicated or
# archived (wal_level minimal, no WAL senders: less written to the log) and
# no table lives long enough to need vacuuming (autovacuum off); together
# with the tests' databases copied as files (tests/support/TestDatabase.cpp)
# about an eighth less server CPU.
SETTINGS="-c fsync=off -c synchronous_commit=off -c full_page_writes=off -c wal_level=minimal -c max_wal_senders=0 -c autovacuum=off -c max_connections=200"
# A port taken by another server on this machine: try the next few.
started=""
for attempt in 1 2 3 4 5; do
  if [ -n "${PV_PG_PORT:-}" ] && [ "$attempt" -eq 1 ]; then PORT="$PV_PG_PORT"; else PORT=$(( 54000 + RANDOM % 900 )); fi
  if "${RUN_AS[@]}" "$PGBIN/pg_ctl" -D "$PGDATA_DIR/data" -l "$PGDATA_DIR/server.log" -w -t 60 \
    -o "-c listen_addresses=127.0.0.1 -c port=$PORT -c unix_socket_directories=$PGDATA_DIR $SETTINGS" \
    start >/dev/null; then
    started=1
    break
  fi
done
[ -n "$started" ] || { cat "$PGDATA_DIR/server.log" >&2; exit 1; }
export PV_TEST_PG="Provider=PostgreSQL;Data Source=127.0.0.1,$PORT;Initial Catalog=postgres;User ID=postgres;Password="
echo "PostgreSQL 15 test cluster on 127.0.0.1:$PORT"
"$@"
