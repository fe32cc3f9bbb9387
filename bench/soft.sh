#!/bin/sh
# SPDX-License-Identifier: MIT
# The software double-extended form's speed on x86-64: bench/soft.sh [build folder, default
# build/bench-soft]. Builds the tools with the x87 and with the software form, checks that both
# write the same bytes, and times each largest table to a file beside its 512-byte floor (a
# static program that only writes the table's bytes) and its limit (the same program linked with
# musl, as the tools are) with hyperfine, round by round, so that a change in the machine's load
# falls on all four alike. Ratios are of medians of this run.
# RUNS (default 100) runs of each command, in ROUNDS (default 5) rounds.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/bench-soft}
runs=${RUNS:-100}
rounds=${ROUNDS:-5}
per_round=$(((runs + rounds - 1) / rounds))
command -v hyperfine >/dev/null || { echo "soft.sh: hyperfine is missing (apt-get install hyperfine)" >&2; exit 1; }

for form in x87 soft; do
    soft=OFF
    [ "$form" = soft ] && soft=ON
    (cd "$root" && cmake --preset bench -B "$build/$form" -DVELTRAND_SOFT_EXTENDED=$soft >/dev/null)
    # shellcheck disable=SC2046
    cmake --build "$build/$form" -j "${JOBS:-$(nproc)}" --target $("$root/tests/harness.py" programs "$build/$form") >/dev/null
done
cxx=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/x87/CMakeCache.txt")
specs=$(sed -n 's/^VELTRAND_MUSL_SPECS:INTERNAL=//p' "$build/x87/CMakeCache.txt")
[ -n "$specs" ] || { echo "soft.sh: the limit needs musl (apt-get install musl-dev)" >&2; exit 1; }
work=$build/run
rm -rf "$work"
mkdir -p "$work"

# name|command|the most the software form may take, as a multiple of the floor, and of the
# limit: each job of bench/jobs_NAME with the targets soft:BOUND and soft-limit:BOUND
# (bench/run.sh says the files' form).
for tool in $("$root/tests/harness.py" programs "$build/x87"); do
    [ ! -f "$root/bench/jobs_$tool" ] || grep -v '^#' "$root/bench/jobs_$tool"
done | awk -F'|' '{
    soft = limit = ""
    n = split($3, t, " ")
    for (i = 1; i <= n; i++) {
        split(t[i], kv, ":")
        if (kv[1] == "soft") soft = kv[2]
        if (kv[1] == "soft-limit") limit = kv[2]
    }
    if (soft != "") print $1 "|" $2 "|" soft "|" limit
}' >"$work/jobs"

median() { # a hyperfine json file and a command's index: its median in ms
    awk -v want="$2" '
    /"command":/ { c++; next }
    /"times":/ { in_times = (c == want); next }
    in_times && /\]/ { in_times = 0; next }
    in_times { gsub(/[ ,]/, ""); t[++n] = $0 * 1000 }
    END {
        for (i = 2; i <= n; i++) { x = t[i]; for (j = i - 1; j >= 1 && t[j] > x; j--) t[j + 1] = t[j]; t[j + 1] = x }
        printf "%.4f", n % 2 ? t[(n + 1) / 2] : (t[n / 2] + t[n / 2 + 1]) / 2
    }' "$1"
}

middle() { # a command's index: the middle of its medians over the rounds of job $name
    for j in "$work/$name".*.json; do median "$j" "$1"; echo; done | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

echo "software double-extended form: $(nproc) cores, $(sed -n 's/^model name[^:]*: //p' /proc/cpuinfo | head -1)"
echo "medians of $((per_round * rounds)) runs each ($rounds rounds), in ms, to a file"
echo
printf "| %-26s | %8s | %8s | %8s | %8s | %8s | %8s | %8s | %8s |\n" command "floor" "limit" "x87" "soft" "soft ÷ floor" "soft ÷ x87" "x87 ÷ limit" "soft ÷ limit"
while IFS='|' read -r name cmd most most_limit; do
    tool=${cmd%% *}
    args=${cmd#* }
    # shellcheck disable=SC2086
    "$build/x87/$tool/$tool" $args >"$work/$name.x87"
    # shellcheck disable=SC2086
    "$build/soft/$tool/$tool" $args >"$work/$name.soft"
    cmp -s "$work/$name.x87" "$work/$name.soft" || { echo "soft.sh: $cmd differs between the forms" >&2; exit 1; }
    "$cxx" -O2 -static -DTABLE="$work/$name.x87" "$root/bench/floor_blocks.cpp" -o "$work/floor_$name"
    "$cxx" -O2 -static -specs="$specs" -DTABLE="$work/$name.x87" "$root/bench/floor_blocks.cpp" -o "$work/limit_$name"
    r=1
    while [ "$r" -le "$rounds" ]; do
        hyperfine -N --style none --warmup 10 --runs "$per_round" --output="$work/out.dat" \
            --export-json "$work/$name.$r.json" \
            "$work/floor_$name" "$build/x87/$tool/$tool $args" "$build/soft/$tool/$tool $args" \
            "$work/limit_$name" >/dev/null 2>&1
        r=$((r + 1))
    done
    # All rounds' times together: one json per round, the commands in the same order.
    f=$(middle 1) x=$(middle 2) s=$(middle 3) l=$(middle 4)
    awk -v c="$cmd" -v f="$f" -v l="$l" -v x="$x" -v s="$s" -v most="$most" -v most_limit="$most_limit" 'BEGIN {
        printf "| %-26s | %8.3f | %8.3f | %8.3f | %8.3f | %7.2fx %s | %7.2fx | %7.2fx | %7.2fx %s |\n", c, f, l, x, s, s / f,
            s / f <= most ? "(met, at most " most "x)" : "(MISSED, at most " most "x)", s / x, x / l, s / l,
            s / l <= most_limit ? "(met, at most " most_limit "x)" : "(MISSED, at most " most_limit "x)" }'
done <"$work/jobs"
echo
echo "(each figure is the middle of the rounds' medians)"
