#!/usr/bin/env bash
# The window's benchmarks on a real X server with a window manager, as a player has them.
# Usage (from the source tree, after `cmake --build --preset bench`):
#   xvfb-run -a -s "-screen 0 1920x1080x24" bench/gui.sh [build/bench] [benchmark options]
set -euo pipefail
build=${1:-build/bench}
shift || true
export QT_QPA_PLATFORM=xcb
wm_pid=
if command -v openbox >/dev/null; then
    openbox >/dev/null 2>&1 &
    wm_pid=$!
    sleep 1
fi
trap '[ -n "$wm_pid" ] && kill "$wm_pid"' EXIT
"$build/bench/gui_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@"
