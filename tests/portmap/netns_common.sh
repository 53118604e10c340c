# SPDX-License-Identifier: GPL-3.0-or-later
# What the namespace tests share, sourced by them: skipping or failing when the machine
# cannot build namespaces, one line per check, and running in a namespace.
#   netns_common.sh TOOL...   (after sourcing: root and each tool are there, or the test ended)

skip_or_fail() {
    if [ "${PARLINO_NO_NETNS:-}" = 1 ]; then
        echo "SKIPPED (PARLINO_NO_NETNS=1): $1"
        exit 77
    fi
    echo "FAIL: $1 (set PARLINO_NO_NETNS=1 on a machine that cannot run this test)"
    exit 1
}

[ "$(id -u)" -eq 0 ] || skip_or_fail "needs root to build network namespaces"
for tool in "$@"; do
    command -v "$tool" >/dev/null || [ -x "/usr/sbin/$tool" ] ||
        skip_or_fail "needs $tool (scripts/setup installs it)"
done
PATH=$PATH:/usr/sbin

failures=0
check() {  # check NAME COMMAND...: one line per check, the test fails when any fails
    if "${@:2}"; then
        echo "ok   $1"
    else
        echo "FAIL $1"
        failures=$((failures + 1))
    fi
}
in_ns() { ip netns exec "$@"; }
