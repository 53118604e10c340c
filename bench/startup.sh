#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up to the first full-size paint and peak memory until then, for the floor window and
# for the program, launched in turns in one run; prints the medians and their ratios.
# Usage (from the source tree, after `cmake --build --preset bench`):
#   xvfb-run -a -s "-screen 0 1920x1080x24" bench/startup.sh [build/bench] [runs]
# A window manager is started when one is installed (openbox), as a player would have one.
set -euo pipefail
build=${1:-build/bench}
runs=${2:-21}
floor="$build/bench/floor_window"
window="$build/bench/startup_window"
export QT_QPA_PLATFORM=xcb
wm_pid=
wm=none
if command -v openbox >/dev/null; then
    openbox >/dev/null 2>&1 &
    wm_pid=$!
    wm=openbox
    sleep 1
fi
trap '[ -n "$wm_pid" ] && kill "$wm_pid"' EXIT

measure() {  # program -> "ms kb"
    PARLINO_BENCH_T0=$(date +%s%N) "$1" | awk '/first_paint_ms/ {print $2, $4}'
}
# One of each to warm the file cache.
measure "$floor" >/dev/null
measure "$window" >/dev/null
: >/tmp/startup_floor.txt
: >/tmp/startup_window.txt
for _ in $(seq "$runs"); do
    measure "$floor" >>/tmp/startup_floor.txt
    measure "$window" >>/tmp/startup_window.txt
done
median() { sort -n -k"$2" "$1" | awk -v c="$2" '{v[NR]=$c} END {print v[int((NR+1)/2)]}'; }
fm=$(median /tmp/startup_floor.txt 1)
wn=$(median /tmp/startup_window.txt 1)
fk=$(median /tmp/startup_floor.txt 2)
wk=$(median /tmp/startup_window.txt 2)
echo "window manager: $wm; runs: $runs each, medians"
printf 'start to first full-size paint: floor %s ms, window %s ms, ratio %.2f\n' "$fm" "$wn" \
    "$(echo "$wn / $fm" | bc -l)"
printf 'peak memory at the first paint: floor %s kB, window %s kB, ratio %.2f\n' "$fk" "$wk" \
    "$(echo "$wk / $fk" | bc -l)"
