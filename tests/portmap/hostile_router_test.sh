#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A home network whose router (or another host on it) answers the port mapping as an attacker
# would: hostile_router.py plays the router at 192.168.78.1 or a plain LAN host at
# 192.168.78.3, the host under test sits at 192.168.78.2 with its default route via .1.
#
# Each case runs parlino-bot --serve and the mapping code alone (portmap_probe) against one
# kind of hostile answer - a description served slowly, a huge one (chunked or with a length),
# URLs pointing to loopback, to the game's port or to another port, text in every answer,
# 2,000 search answers, NAT-PMP answers with a lifetime of 0 or 1, floods of duplicates and of
# wrong opcodes, answers from a host that is not the gateway - and checks: the outcome's words,
# the host still hosting, peak memory near the idle figure, SIGTERM ending the process, nothing
# connecting to loopback or to other ports, and none of the router's text printed.
# Times are printed, never asserted; the bounds only guard against hangs.
#
# The cases run in four groups side by side, each in a home network of its own (a case spends
# most of its time waiting for the discoveries' deadlines); the test passes when every group does.
#
#   hostile_router_test.sh PARLINO_BOT PORTMAP_PROBE   (GROUP as a third argument: that group only)
# Needs root, network namespaces and python3. PARLINO_NO_NETNS=1 says the machine has neither,
# and the test is then skipped (exit 77) instead of failing.
set -uo pipefail

bot=$1
probe=$2
fake=$(dirname "$0")/hostile_router.py

# shellcheck source=netns_common.sh
. "$(dirname "$0")/netns_common.sh" ip python3 timeout

groups=4
if [ $# -lt 3 ]; then
    logs=$(mktemp -d)
    pids=()
    trap 'kill "${pids[@]}" 2>/dev/null; exit 1' INT TERM HUP
    for group in $(seq 0 $((groups - 1))); do
        "$0" "$bot" "$probe" "$group" >"$logs/$group" 2>&1 &
        pids+=($!)
    done
    status=0
    skipped=0
    for group in $(seq 0 $((groups - 1))); do
        wait "${pids[$group]}"
        case $? in
            0) ;;
            77) skipped=1 ;;
            *) status=1 ;;
        esac
        echo "--- group $group"
        cat "$logs/$group"
    done
    rm -rf "$logs"
    [ "$status" -ne 0 ] && exit 1
    [ "$skipped" -ne 0 ] && exit 77
    echo "all checks passed"
    exit 0
fi
group=$3
# Whether the next case is this group's; the first case ("no router") is every group's, its
# idle figure the measure of the memory checks.
case_number=0
mine() {
    case_number=$((case_number + 1))
    [ $((case_number % groups)) -eq "$group" ]
}

tag=plh$$r$RANDOM  # the process and a random number: unique beside any other run
router=$tag-router
lan=$tag-lan
other=$tag-other
work=$(mktemp -d)

cleanup() {
    for ns in "$router" "$lan" "$other"; do
        # Whatever still runs inside a namespace goes with it.
        for pid in $(ip netns pids "$ns" 2>/dev/null); do kill -9 "$pid" 2>/dev/null; done
        ip netns delete "$ns" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

now_ms() { echo $(($(date +%s%N) / 1000000)); }

ip netns add "$router" && ip netns add "$lan" && ip netns add "$other" ||
    skip_or_fail "cannot create network namespaces"
set -e
for ns in "$router" "$lan" "$other"; do in_ns "$ns" ip link set lo up; done
ip link add br0 netns "$router" type bridge
ip link add lan0 netns "$lan" type veth peer name p1 netns "$router"
ip link add lan0 netns "$other" type veth peer name p2 netns "$router"
in_ns "$router" sh -e -c '
    ip link set br0 name lan0 && ip addr add 192.168.78.1/24 dev lan0 && ip link set lan0 up
    for p in p1 p2; do ip link set $p master lan0 && ip link set $p up; done'
n=2
for ns in "$lan" "$other"; do
    in_ns "$ns" sh -e -c "ip addr add 192.168.78.$n/24 dev lan0 && ip link set lan0 up &&
                          ip route add default via 192.168.78.1"
    n=$((n + 1))
done
set +e

# Starts the fake in namespace $1 at address $2 for mode $3 and game port $4; its log is
# $work/fake.log. Waits until it says it is ready.
start_fake() {
    : >"$work/fake.log"
    # ip netns exec itself (no shell function) in the background: $! is the process to stop.
    ip netns exec "$1" python3 "$fake" "$3" "$2" "$4" "$work/fake.log" >"$work/fake.err" 2>&1 &
    fake_pid=$!
    first_line "$work/fake.log" READY 20 >/dev/null || echo "     the fake did not start: $(cat "$work/fake.err")"
}
stop_fake() { kill -9 "$fake_pid" 2>/dev/null; wait "$fake_pid" 2>/dev/null; }
# Listeners that count who connects: the host's loopback and its own address, port 7777.
start_listeners() {
    : >"$work/reached.log"
    listeners=()
    for address in 127.0.0.1 192.168.78.2; do
        ip netns exec "$lan" python3 "$fake" listen "$address" 7777 "$work/reached.log" \
            >/dev/null 2>&1 &
        listeners+=($!)
    done
}
stop_listeners() {
    for pid in "${listeners[@]}"; do kill -9 "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
}
peak_kb() { awk '/VmHWM/ {print $2}' "/proc/$1/status" 2>/dev/null || echo 0; }
# Sends SIGTERM and waits (at most 20 s) for the end; prints the milliseconds it took.
term_and_time() {
    local start
    start=$(now_ms)
    kill -TERM "$1" 2>/dev/null
    for _ in $(seq 200); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$1" 2>/dev/null; then
        kill -9 "$1" 2>/dev/null
        wait "$1" 2>/dev/null
        echo "never"
        return
    fi
    wait "$1" 2>/dev/null
    echo $(($(now_ms) - start))
}

# run_case NAME MODE WHERE EXPECTED [EXTRA CHECK...]: WHERE is "router" (the fake is the
# gateway), "other" (a LAN host that is not) or "none".
baseline_kb=0
run_case() {
    local name=$1 mode=$2 where=$3 expected=$4
    [ "$name" = "no router" ] || mine || return 0
    local subject
    for subject in bot probe; do
        local port=8895
        [ "$subject" = probe ] && port=9001
        case $where in
            router) start_fake "$router" 192.168.78.1 "$mode" "$port" ;;
            other) start_fake "$other" 192.168.78.3 "$mode" "$port" ;;
            *) : >"$work/fake.log"; fake_pid= ;;
        esac
        start_listeners
        local start pid line elapsed
        # Emptied here: the subject's own redirection happens in the background, and until
        # then the file would still hold the last case's lines.
        : >"$work/out"
        : >"$work/err"
        start=$(now_ms)
        if [ "$subject" = bot ]; then
            # Started without a wrapper, so the signal goes to the bot itself.
            ip netns exec "$lan" "$bot" --serve --port "$port" --think-ms 0 >"$work/out" \
                2>"$work/err" &
            pid=$!
            line=$(first_line "$work/out" "internet" 60)
        else
            mkfifo "$work/probe.in" 2>/dev/null
            ip netns exec "$lan" "$probe" "$port" <"$work/probe.in" >"$work/out" 2>"$work/err" &
            pid=$!
            exec {probe_in}>"$work/probe.in"
            line=$(first_line "$work/out" "internet" 60 | sed 's/^[A-Za-z-]*: //')
        fi
        elapsed=$(($(now_ms) - start))
        echo "     $name, $subject: the outcome after $elapsed ms"
        local want=${expected//'$port'/$port}
        check "$name, $subject: $want (got: $line)" test "$line" = "$want"
        [ -n "${extra_wait:-}" ] && sleep "$extra_wait"
        check "$name, $subject: still running" kill -0 "$pid"
        if [ "$subject" = bot ]; then
            check "$name, bot: still hosting, nothing dealt to a peer" \
                test "$(grep -vcE 'listening on port|invitation code|internet' "$work/out")" -eq 0
        fi
        local peak
        peak=$(peak_kb "$pid")
        echo "     $name, $subject: peak memory $((peak / 1024)) MB"
        if [ "$name" = "no router" ] && [ "$subject" = bot ]; then
            baseline_kb=$peak
        elif [ "$subject" = bot ]; then
            # The idle figure and a few MB; a 2,000 MB body read into memory is far above.
            check "$name, bot: peak memory near the idle figure ($((peak / 1024)) MB)" \
                test "$peak" -lt $((baseline_kb + 64 * 1024))
        fi
        local ms
        ms=$(term_and_time "$pid")
        [ "$subject" = probe ] && exec {probe_in}>&-
        echo "     $name, $subject: ended $ms ms after SIGTERM"
        check "$name, $subject: SIGTERM ends it" test "$ms" != never
        check "$name, $subject: nothing reached loopback or other ports" \
            test ! -s "$work/reached.log"
        check "$name, $subject: none of the router's text printed" \
            bash -c "! grep -q ATTACKER $work/out $work/err"
        local c
        for c in "${extra_checks[@]}"; do
            check "$name, $subject: $c" bash -c "$c"
        done
        [ -n "${fake_pid:-}" ] && stop_fake
        stop_listeners
        rm -f "$work/probe.in"
    done
}

none="Not reachable from the internet: no router answered"
extra_checks=()
extra_wait=
run_case "no router" none none "$none"
run_case "a description served a byte every 4 s" slow router "$none"
extra_checks=("test \$(grep -c '^HTTP GET' $work/fake.log) -le 3")
run_case "a chunked description of 2,000 MB" huge-chunked router "$none"
run_case "a description of 2,000 MB by its length" huge-length router "$none"
extra_checks=("test \$(grep -c '^HTTP' $work/fake.log) -eq 0")
run_case "LOCATION to loopback at the game port" loopback router "$none"
run_case "LOCATION to the host's own game port" gameport router "$none"
run_case "LOCATION to other ports" otherport router "$none"
extra_checks=("test \$(grep -c '^HTTP POST' $work/fake.log) -eq 0")
run_case "controlURL to loopback" control-loopback router "$none"
extra_checks=()
run_case "text for the router's address" text-address router \
    "Not reachable from the internet: the router has no internet address of its own; another router or the provider stands in front of it"
run_case "text in a refusal" text-fault router \
    "Not reachable from the internet: the router refused to open port \$port (error 606: Action not authorized)"
extra_checks=("test \$(grep -c '^HTTP' $work/fake.log) -le 3")
run_case "2,000 search answers to a silent server" flood router "$none"
extra_checks=("test \$(grep -c '^HTTP' $work/fake.log) -eq 0")
run_case "answers from a host that is not the gateway" nongateway other "$none"
extra_checks=()
run_case "NAT-PMP: a lifetime of 0" natpmp-lifetime0 router \
    "Not reachable from the internet: the router refused to open port \$port (it granted no time)"
# Granted 1 s, the mapping is renewed after a minute at the earliest, not every second.
extra_checks=("test \$(grep -cE '^NATPMP map [0-9]+ [0-9]+ [1-9]' $work/fake.log) -le 1")
extra_wait=5
run_case "NAT-PMP: a lifetime of 1 s" natpmp-lifetime1 router \
    "Reachable from the internet at 198.51.100.66:\$port"
extra_wait=
extra_checks=()
run_case "NAT-PMP: floods of other ports' and wrong opcodes' replies" natpmp-duplicates router \
    "Reachable from the internet at 198.51.100.66:\$port"
run_case "NAT-PMP: only wrong opcodes" natpmp-wrongop router \
    "Not reachable from the internet: the router refused to open port \$port (no answer)"
run_case "NAT-PMP: no address of its own" natpmp-noaddress router \
    "Not reachable from the internet: the router has no internet address of its own (0.0.0.0); another router or the provider stands in front of it"

# SIGTERM while the description is still trickling in: the bot ends at once all the same.
if mine; then
    start_fake "$router" 192.168.78.1 slow-term 8895
    : >"$work/out"
    ip netns exec "$lan" "$bot" --serve --port 8895 --think-ms 0 >"$work/out" 2>"$work/err" &
    pid=$!
    first_line "$work/fake.log" "^HTTP GET" 30 >/dev/null
    ms=$(term_and_time "$pid")
    echo "     a description served slowly: the bot ended $ms ms after SIGTERM, mid-fetch"
    check "SIGTERM in the middle of a slow fetch ends the bot" test "$ms" != never
    stop_fake
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures checks failed"
    exit 1
fi
echo "all checks passed"
