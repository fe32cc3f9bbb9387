#!/bin/sh
# SPDX-License-Identifier: MIT
# The benchmark in one command: bench/run.sh [build folder, default build/bench].
# Builds the tools, the floors and the straightforward versions, checks that the tools' lines
# equal the straightforward ones, times everything side by side with hyperfine and prints
# ratios of medians taken in this run, then the micro-benchmarks. RUNS (default 200) runs of each
# command, in ROUNDS (default 10) rounds that take every command of a job in turn, so that a
# change in the machine's load during the run falls on all of them alike; the targets against
# the limit are checked on the tool and the limit timed again, RUNS runs each taken run by run
# in turn (bench/interleave.cpp).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/bench}
runs=${RUNS:-200}
rounds=${ROUNDS:-10}
per_round=$(((runs + rounds - 1) / rounds))
runs=$((per_round * rounds))

need() {
    command -v "$1" >/dev/null 2>&1 && return
    if [ "$(id -u)" = 0 ]; then
        apt-get install -y "$1" >/dev/null
    else
        echo "run.sh: $1 is missing (apt-get install $1)" >&2
        exit 1
    fi
}
need hyperfine
need mawk

(cd "$root" && cmake --preset bench -B "$build" >/dev/null)
cmake --build "$build" -j "${JOBS:-$(nproc)}" >/dev/null
cxx=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
# The limit: the floor's program linked statically with musl, as the tools are.
specs=$(sed -n 's/^VELTRAND_MUSL_SPECS:INTERNAL=//p' "$build/CMakeCache.txt")
[ -n "$specs" ] || { echo "run.sh: the limit needs musl (apt-get install musl-dev)" >&2; exit 1; }
work=$build/bench-run
rm -rf "$work"
mkdir -p "$work"
b=$build/bench

# Each program's jobs, in the toolkit's order, from its own file bench/jobs_NAME (where it has
# one): name|tool and arguments|targets|the mawk one-liner of the same job. A target is
# KIND:BOUND, checked on the run to a file: empty (at most BOUND times the empty program),
# floor (at most BOUND times its floor), limit (at most BOUND times the limit), plain (at least
# BOUND times faster than the straightforward version), mawk (more than BOUND times faster than
# mawk); on the run to /dev/null musl-empty (at most BOUND times the empty program linked with
# musl); soft and soft-limit are bench/soft.sh's.
jobs() {
    for tool in $("$root/tests/harness.py" programs "$build"); do
        [ ! -f "$root/bench/jobs_$tool" ] || grep -v '^#' "$root/bench/jobs_$tool"
    done
}

# Each table's bytes from the straightforward version, the tool's compared with them, and
# that table's floor built around them. All values here are below 1000 in magnitude, where
# printf's digits are exact and so the same as the tools'.
jobs | while IFS='|' read -r name cmd _ prog; do
    tool=${cmd%% *}
    args=${cmd#* }
    # shellcheck disable=SC2086
    "$b/plain_$tool" $args >"$work/$name.plain"
    # shellcheck disable=SC2086
    "$build/$tool/$tool" $args >"$work/$name.tool"
    if ! cmp -s "$work/$name.plain" "$work/$name.tool"; then
        echo "run.sh: $cmd differs from the straightforward version" >&2
        exit 1
    fi
    mawk "$prog" >"$work/$name.mawk"
    [ "$(wc -l <"$work/$name.mawk")" = "$(wc -l <"$work/$name.plain")" ]
    "$cxx" -O2 -static -DTABLE="$work/$name.plain" "$root/bench/floor_blocks.cpp" -o "$work/floor_$name"
    "$cxx" -O2 -static -specs="$specs" -DTABLE="$work/$name.plain" "$root/bench/floor_blocks.cpp" -o "$work/limit_$name"
    for floor in floor limit; do
        "$work/${floor}_$name" >"$work/$name.$floor"
        cmp -s "$work/$name.plain" "$work/$name.$floor"
    done
done

# hyperfine per job and sink, round by round: the tool, its floor, the straightforward version,
# mawk, the empty program, the limit and the empty program linked with musl; each one's median
# over the times of all rounds. Each round starts
# with the empty program once more, as a lead whose times are not used: the first program a
# new hyperfine times often runs slow for its first tens of milliseconds.
medians() { # json files of the rounds: the seven medians in ms, in command order
    awk '
    BEGIN { c = -1 }
    /"command":/ { c = (c + 1) % 8; next }
    c == 0 { next }
    /"times":/ { in_times = 1; next }
    in_times && /\]/ { in_times = 0; next }
    in_times { gsub(/[ ,]/, ""); n[c]++; t[c, n[c]] = $0 * 1000 }
    END {
        for (k = 1; k <= 7; k++) {
            for (i = 1; i <= n[k]; i++) v[i] = t[k, i]
            for (i = 2; i <= n[k]; i++) { x = v[i]; for (j = i - 1; j >= 1 && v[j] > x; j--) v[j + 1] = v[j]; v[j + 1] = x }
            m = n[k] % 2 ? v[(n[k] + 1) / 2] : (v[n[k] / 2] + v[n[k] / 2 + 1]) / 2
            printf "%s%.4f", (k > 1 ? " " : ""), m
        }
        print ""
    }' "$@"
}
# The tool's median over its floor's within each round, as the lowest, middle and highest of the
# rounds: how far the machine's load moved that ratio during the run.
round_ratios() { # json files of the rounds
    for f in "$@"; do
        medians "$f"
    done | awk '
    { r[++n] = $1 / $2 }
    END {
        for (i = 2; i <= n; i++) { x = r[i]; for (j = i - 1; j >= 1 && r[j] > x; j--) r[j + 1] = r[j]; r[j + 1] = x }
        printf "%.2f %.2f %.2f", r[1], n % 2 ? r[(n + 1) / 2] : (r[n / 2] + r[n / 2 + 1]) / 2, r[n]
    }'
}
time_job() { # name cmd prog sink targets
    name=$1 cmd=$2 prog=$3 sink=$4 targets=$5
    tool=${cmd%% *}
    args=${cmd#* }
    case $sink in
    file) out=$work/out.dat ;;
    null) out=null ;;
    esac
    warmup=50
    r=1
    while [ "$r" -le "$rounds" ]; do
        hyperfine -N --style none --warmup "$warmup" --runs "$per_round" --output="$out" \
            --export-json "$work/$name.$sink.$r.json" \
            -n lead -n tool -n floor -n plain -n mawk -n empty -n limit -n limit_empty \
            "$b/floor_empty" "$build/$tool/$tool $args" "$work/floor_$name" "$b/plain_$tool $args" "mawk '$prog'" \
            "$b/floor_empty" "$work/limit_$name" "$b/limit_empty" >/dev/null 2>>"$work/hyperfine.log"
        warmup=10
        r=$((r + 1))
    done
    # shellcheck disable=SC2046
    set -- $(medians "$work/$name.$sink".*.json)
    t=$1 f=$2 p=$3 m=$4 e=$5 l=$6 le=$7
    lines=$(wc -l <"$work/$name.plain")
    # Against the limit the margins are narrow, and hyperfine's runs of one command at a time
    # let a change in the machine's load fall on one of the two: where a job has a limit
    # target, the tool and the limit are timed again to the file, run by run in turn.
    turn=
    case " $targets " in
    *" limit:"*)
        if [ "$sink" = file ]; then
            printf '%s\n' "$build/$tool/$tool $args" "$work/limit_$name" >"$work/$name.turn"
            sync
            turn=$("$b/interleave" "$runs" "$out" "$work/$name.turn" | tr '\n' ' ')
        fi
        ;;
    esac
    echo "$cmd|$sink|$lines|$t|$f|$p|$m|$e|$(round_ratios "$work/$name.$sink".*.json)|$l|$le|$targets|$turn" >>"$work/table"
}
jobs | while IFS='|' read -r name cmd targets prog; do
    for sink in file null; do
        # What the build and the jobs before wrote is flushed first, so that its writeback does
        # not fall on this job's file writes.
        sync
        time_job "$name" "$cmd" "$prog" "$sink" "$targets"
    done
done

echo "Veltrand benchmark: $(nproc) cores, $(sed -n 's/^model name[^:]*: //p' /proc/cpuinfo | head -1)"
echo "medians of $runs runs each ($rounds rounds of $per_round), in ms; ratios against the same run's medians"
echo
awk -F'|' '
BEGIN {
    printf "| %-26s | %-4s | %5s | %7s | %8s | %8s | %10s | %8s | %8s | %8s | %8s | %8s |\n",
        "command", "sink", "lines", "tool ms", "÷ empty", "÷ floor", "plain ÷", "mawk ÷", "plain ms", "mawk ms",
        "÷ musl empty", "÷ limit"
    printf "|%s|%s|%s|%s|%s|%s|%s|%s|%s|%s|%s|%s|\n", "----------------------------", "------", "-------",
        "---------", "----------", "----------", "------------", "----------", "----------", "----------",
        "----------", "----------"
}
{
    printf "| %-26s | %-4s | %5d | %7.3f | %7.2fx | %7.2fx | %9.2fx | %7.2fx | %8.3f | %8.3f | %7.2fx | %7.2fx |\n",
        $1, $2, $3, $4, $4 / $8, $4 / $5, $6 / $4, $7 / $4, $6, $7, $4 / $11, $4 / $10
    if ($12 != "") row[++rows] = $0
}
END {
    print ""
    print "targets:"
    for (i = 1; i <= rows; i++) {
        split(row[i], f, "|")
        cmd = f[1]; sink = f[2]; tool = f[4]; floor = f[5]; plain = f[6]; mawk = f[7]; empty = f[8]
        limit = f[10]; limit_empty = f[11]
        split(f[9], r, " ")
        split(f[13], turn, " ")
        n = split(f[12], targets, " ")
        for (k = 1; k <= n; k++) {
            split(targets[k], t, ":")
            if (sink == "file" && t[1] == "empty")
                check(sprintf("start-up: %s to a file %.2fx the static empty program (at most %sx)", cmd, tool / empty, t[2]), tool / empty <= t[2])
            else if (sink == "file" && t[1] == "floor")
                check(sprintf("%s to a file %.2fx its 512-byte floor (at most %sx; rounds %.2f to %.2f, middle %.2f)", cmd, tool / floor, t[2], r[1], r[3], r[2]), tool / floor <= t[2])
            else if (sink == "file" && t[1] == "plain")
                check(sprintf("%s to a file %.2fx faster than the straightforward version (at least %sx)", cmd, plain / tool, t[2]), plain / tool >= t[2])
            else if (sink == "file" && t[1] == "mawk")
                check(sprintf("%s to a file %.2fx faster than mawk (more than %sx)", cmd, mawk / tool, t[2]), mawk / tool > t[2])
            else if (sink == "file" && t[1] == "limit")
                check(sprintf("%s to a file %.2fx the limit, the two taken in turn (at most %sx)", cmd, turn[1] / turn[2], t[2]), turn[1] / turn[2] <= t[2])
            else if (sink == "null" && t[1] == "musl-empty")
                check(sprintf("start-up: %s to /dev/null %.2fx the empty program linked with musl (at most %sx)", cmd, tool / limit_empty, t[2]), tool / limit_empty <= t[2])
        }
    }
}
function check(text, ok) { printf "  %s  %s\n", ok ? "met   " : "MISSED", text }
' "$work/table"

echo
echo "micro-benchmarks (ns a call):"
"$b/bench_frame" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_min_time=0.2 2>/dev/null | awk '
/_median/ { printf "  %-32s %8.1f ns\n", $1, $2 }
/^bm_write_value_below_1e3_median/ { w = $2 }
/^bm_sine_library_median/ { lib = $2 }
/^bm_sine_median/ { s = $2 }
/^bm_cosine_median/ { c = $2 }
END {
    # The whole per-value path of the writer, the 512-byte writes to /dev/null included.
    printf "\n  %s  write_value below 1000 %.1f ns a value (at most 30 ns)\n", w <= 30 ? "met   " : "MISSED", w
    printf "  %s  sine %.1f ns, cosine %.1f ns a call (at most 20 ns; the library sine %.1f ns, %.2fx slower)\n", s <= 20 && c <= 20 ? "met   " : "MISSED", s, c, lib, lib / s
}'
