#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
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
    # Windows mapped before the window manager runs are taken over late, and exposed late.
    for _ in $(seq 100); do
        if command -v xprop >/dev/null; then
            xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
        fi
        sleep 0.1
    done
    sleep 0.5
fi
trap '[ -n "$wm_pid" ] && kill "$wm_pid"' EXIT
"$build/bench/gui_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@"
