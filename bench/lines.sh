#!/bin/sh
# SPDX-License-Identifier: MIT
# Each tool's largest job timed in one process, build beside build:
#   bench/lines.sh [BUILD_DIR ...]      default build/bench
# Builds lines_NAME in each folder (bench/lines.cpp: the tool's run over and over, standard
# output on /dev/null, no start-up) and times the jobs whose targets name the limit, in ROUNDS
# (default 5) rounds that take every build in turn, LINES_RUNS (default 300) runs each. Prints
# the fastest run of all rounds in ns a line, and from the second build on its ratio to the
# first: a change of a few percent in the per-line path shows here, where the whole programs'
# times (run.sh) move by more than that from run to run. Pin it (taskset) to a quiet core.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${ROUNDS:-5}
[ "$#" -gt 0 ] || { (cd "$root" && cmake --preset bench >/dev/null); set -- "$root/build/bench"; }

tools=$("$root/tests/harness.py" programs "$1")
for build in "$@"; do
    targets=
    for tool in $tools; do targets="$targets lines_$tool"; done
    # shellcheck disable=SC2086
    cmake --build "$build" -j "${JOBS:-$(nproc)}" --target $targets >/dev/null
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for tool in $tools; do
    [ ! -f "$root/bench/jobs_$tool" ] || grep -v '^#' "$root/bench/jobs_$tool"
done | awk -F'|' '$3 ~ /(^| )limit:/ { print $2 }' >"$work/jobs"

r=1
while [ "$r" -le "$rounds" ]; do
    while read -r cmd; do
        tool=${cmd%% *}
        args=${cmd#* }
        b=1
        for build in "$@"; do
            # shellcheck disable=SC2086
            ns=$("$build/bench/lines_$tool" $args 2>&1 >/dev/null | sed -n 's/.*, \([0-9.]*\) ns a line.*/\1/p')
            echo "$cmd|$b|$ns" >>"$work/times"
            b=$((b + 1))
        done
    done <"$work/jobs"
    r=$((r + 1))
done

echo "ns a line, the fastest of $rounds rounds of ${LINES_RUNS:-300} runs, in one process, to /dev/null"
i=1
for build in "$@"; do
    echo "  build $i: $build"
    i=$((i + 1))
done
awk -F'|' -v builds="$#" '
    { k = $1 SUBSEP $2; if (!(k in best) || $3 + 0 < best[k]) best[k] = $3 + 0
      if (!($1 in seen)) { seen[$1] = 1; order[++n] = $1 } }
    END {
        for (i = 1; i <= n; i++) {
            line = sprintf("%-28s", order[i])
            for (b = 1; b <= builds; b++) {
                v = best[order[i], b]
                line = line sprintf(" %8.2f", v)
                if (b > 1) line = line sprintf(" (%.2fx)", v / best[order[i], 1])
            }
            print line
        }
    }' "$work/times"
