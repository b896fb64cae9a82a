#!/usr/bin/env bash
# Prints what the last build and the last test run cost: CPU seconds and the
# wall time they would take on a two-core machine. Reads what the tools
# leave behind (nothing is run again):
#   - the build: Ninja's log ($BUILD_DIR/.ninja_log; the steps of the last
#     ninja run), the build graph (ninja -t graph) for the critical path;
#   - the tests: CTest's log (Testing/Temporary/LastTest.log) and, when
#     scripts/test.sh ran them, the CPU of the test programs and of the
#     PostgreSQL server (Testing/Temporary/pv-test-cpu.txt);
#   - the whole run, when .ci/run made it: its wall time and the processor
#     time of its children and of the server (Testing/Temporary/pv-run-cpu.txt).
# Informative only: it never fails (CI stays green or red for other reasons).
set -u
cd "$(dirname "$0")/.." || exit 0
BUILD_DIR="${BUILD_DIR:-build}"
CORES=2

build_cost() {
  local log="$BUILD_DIR/.ninja_log"
  [ -f "$log" ] || { echo "build: no $log"; return; }
  local graph
  graph="$(mktemp)" || return
  # The graph gives the dependencies the log lacks (for the critical path).
  if command -v ninja >/dev/null 2>&1; then
    ninja -C "$BUILD_DIR" -t graph 2>/dev/null >"$graph" || : >"$graph"
  fi
  awk -v cores="$CORES" -v graphfile="$graph" '
    BEGIN { FS = "\t"; n = 0; prev = -1 }
    /^#/ { next }
    {
      s = $1 + 0; e = $2 + 0
      # A new ninja run starts its clock again: keep the last run only.
      if (e < prev) { n = 0; delete seen; delete dur }
      prev = e
      key = s "-" e "-" $5
      dur[$4] = (e - s) / 1000.0
      if (!(key in seen)) {
        seen[key] = 1; n++
        st[n] = s; en[n] = e; d[n] = (e - s) / 1000.0; name[n] = $4
      }
    }
    END {
      if (n == 0) { print "build: the last ninja run built nothing"; exit }
      sum = 0; first = st[1]; last = en[1]
      for (i = 1; i <= n; i++) {
        sum += d[i]
        if (st[i] < first) first = st[i]
        if (en[i] > last) last = en[i]
        # The five longest steps.
        for (j = 1; j <= 5; j++) if (!(j in topd) || d[i] > topd[j]) {
          for (k = 5; k > j; k--) if ((k - 1) in topd) { topd[k] = topd[k - 1]; topn[k] = topn[k - 1] }
          topd[j] = d[i]; topn[j] = name[i]; break
        }
      }
      # Critical path over the graph: a node weighs the time of the step
      # that made it in the last run (0 when it was up to date).
      m = 0
      while ((getline line < graphfile) > 0) {
        if (line ~ /^"0x[0-9a-f]+" \[label="/) {
          id = line; sub(/" .*/, "", id); sub(/^"/, "", id)
          lab = line; sub(/^[^=]*="/, "", lab); sub(/".*$/, "", lab)
          w[id] = (lab in dur) ? dur[lab] : 0; label[id] = lab
        } else if (line ~ /^"0x[0-9a-f]+" -> "0x[0-9a-f]+"/) {
          split(line, p, "\"")
          m++; from[m] = p[2]; to[m] = p[4]
        }
      }
      close(graphfile)
      crit = 0
      if (m > 0) {
        for (id in w) dist[id] = w[id]
        for (pass = 0; pass < 200; pass++) {
          changed = 0
          for (i = 1; i <= m; i++) {
            c = dist[from[i]] + w[to[i]]
            if (c > dist[to[i]] + 1e-9) { dist[to[i]] = c; pred[to[i]] = from[i]; changed = 1 }
          }
          if (!changed) break
        }
        end = ""
        for (id in dist) if (end == "" || dist[id] > dist[end]) end = id
        crit = dist[end]
      }
      wall = sum / cores; if (crit > wall) wall = crit
      printf "build (last ninja run): %d steps, %.0f s of step time (about the CPU seconds), %.0f s wall as run\n", n, sum, (last - first) / 1000.0
      if (m > 0) printf "  critical path %.0f s; projected wall on %d cores: %.0f s (%.1f min)\n", crit, cores, wall, wall / 60
      else printf "  (no build graph: projected wall on %d cores at least %.0f s)\n", cores, wall
      for (j = 1; j <= 5; j++) if (j in topd) printf "  %6.1f s  %s\n", topd[j], topn[j]
      if (m > 0) {
        printf "  critical path, its longest steps:\n"
        k = 0
        for (id = end; id != "" && k < 200; id = pred[id]) { k++; if (w[id] >= 1) printf "  %6.1f s  %s\n", w[id], label[id]; if (!(id in pred)) break }
      }
    }' "$log"
  rm -f "$graph"
}

test_cost() {
  local log="$BUILD_DIR/Testing/Temporary/LastTest.log"
  [ -f "$log" ] || { echo "tests: no $log"; return; }
  awk -v cores="$CORES" '
    /^[0-9]+\/[0-9]+ Test: / { t = $3 }
    /^Test time = / { s = $4 + 0; n++; sum += s; if (s > max) { max = s; maxn = t }
      for (j = 1; j <= 5; j++) if (!(j in topd) || s > topd[j]) {
        for (k = 5; k > j; k--) if ((k - 1) in topd) { topd[k] = topd[k - 1]; topn[k] = topn[k - 1] }
        topd[j] = s; topn[j] = t; break } }
    END {
      if (n == 0) { print "tests: the last run ran none"; exit }
      wall = sum / cores; if (max > wall) wall = max
      printf "tests (last ctest run): %d programs, %.0f s of test time; projected wall with %d at a time: %.0f s (%.1f min)\n", n, sum, cores, wall, wall / 60
      for (j = 1; j <= 5; j++) if (j in topd) printf "  %6.1f s  %s\n", topd[j], topn[j]
    }' "$log"
  local cpu="$BUILD_DIR/Testing/Temporary/pv-test-cpu.txt"
  [ -f "$cpu" ] && sed 's/^/  /' "$cpu"
}

# The whole run (written by .ci/run): wall time and processor time, the
# latter the run's children (build and tests) plus the PostgreSQL server.
run_cost() {
  local run="$BUILD_DIR/Testing/Temporary/pv-run-cpu.txt"
  [ -f "$run" ] || return 0
  local server="$BUILD_DIR/Testing/Temporary/pv-pg-cpu.txt"
  local pg_user=0 pg_system=0
  if [ -f "$server" ]; then
    read -r pg_user pg_system < <(sed -n 's/.*user \([0-9]*\) s, system \([0-9]*\) s.*/\1 \2/p' "$server")
  fi
  awk -v pgu="${pg_user:-0}" -v pgs="${pg_system:-0}" '
    function secs(v,  p) { sub(/s$/, "", v); split(v, p, "m"); return p[1] * 60 + p[2] }
    /^wall / { wall = $2 }
    /^[0-9]+m/ { u = secs($1); s = secs($2) }
    END {
      cpu = u + s + pgu + pgs
      printf "whole run (.ci/run): %.0f s wall (%.1f min); processor time %.0f s (%.1f min): build and tests user %.0f s + system %.0f s, PostgreSQL server user %d s + system %d s\n", wall, wall / 60, cpu, cpu / 60, u, s, pgu, pgs
    }' "$run"
}

echo "== Cost of the last build and test run =="
run_cost || true
build_cost || true
test_cost || true
exit 0
