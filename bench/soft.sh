#!/bin/sh
# SPDX-License-Identifier: MIT
# The software double-extended form's speed on x86-64: bench/soft.sh [build folder, default
# build/bench-soft]. Builds the tools with the x87 and with the software form, checks that both
# write the same bytes, and times each largest table to a file beside its 512-byte floor (a
# static program that only writes the table's bytes) and its limit (the same program linked with
# musl, as the tools are), run by run in turn (bench/interleave.cpp), so that a change in the
# machine's load falls on all four alike. Ratios are of medians of this run.
# RUNS (default 300) runs of each command.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/bench-soft}
runs=${RUNS:-300}

for form in x87 soft; do
    soft=OFF
    [ "$form" = soft ] && soft=ON
    (cd "$root" && cmake --preset bench -B "$build/$form" -DVELTRAND_SOFT_EXTENDED=$soft >/dev/null)
    # shellcheck disable=SC2046
    cmake --build "$build/$form" -j "${JOBS:-$(nproc)}" --target $("$root/tests/harness.py" programs "$build/$form") >/dev/null
done
cmake --build "$build/x87" --target interleave >/dev/null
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

echo "software double-extended form: $(nproc) cores, $(sed -n 's/^model name[^:]*: //p' /proc/cpuinfo | head -1)"
echo "medians of $runs runs each, taken in turn, in ms, to a file"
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
    # As in run.sh: what was written before is flushed first, so that its writeback does not
    # fall on this job's file writes.
    printf '%s\n' "$work/floor_$name" "$build/x87/$tool/$tool $args" "$build/soft/$tool/$tool $args" \
        "$work/limit_$name" >"$work/$name.commands"
    sync
    # shellcheck disable=SC2046
    set -- $("$build/x87/bench/interleave" "$runs" "$work/out.dat" "$work/$name.commands")
    f=$1 x=$2 s=$3 l=$4
    awk -v c="$cmd" -v f="$f" -v l="$l" -v x="$x" -v s="$s" -v most="$most" -v most_limit="$most_limit" 'BEGIN {
        printf "| %-26s | %8.3f | %8.3f | %8.3f | %8.3f | %7.2fx %s | %7.2fx | %7.2fx | %7.2fx %s |\n", c, f, l, x, s, s / f,
            s / f <= most ? "(met, at most " most "x)" : "(MISSED, at most " most "x)", s / x, x / l, s / l,
            s / l <= most_limit ? "(met, at most " most_limit "x)" : "(MISSED, at most " most_limit "x)" }'
done <"$work/jobs"
echo
echo "(each figure is a median over all runs)"
