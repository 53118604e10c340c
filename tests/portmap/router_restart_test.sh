#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The home router restarts in the middle of a game played through its port mapping:
#
#   wan 198.20.0.2 --- 198.20.0.1 ext0 [router: nftables NAT + miniupnpd] lan0 192.168.77.1
#                                                                          |
#                                                                lan 192.168.77.2
#
# parlino-bot --serve on "lan" maps its port through the router; a bot on "wan" that knows only
# the router's external address plays against it. Mid-round the router loses its power: its
# daemon dies without a goodbye, its network namespace is deleted (the connection tracking,
# the NAT, the firewall and every mapping with it) while its cables stay in a namespace of
# their own without carrier, and after a while it boots again, empty, as it was first set up.
# The game's TCP connection is dead; both programs see that, the host's port mapper makes the
# mapping again on the router's notices, the client connects to the public address again, and
# the game resumes and is played to its end, both copies in step. The time from the router's
# return to the resumed play is printed.
#
#   router_restart_test.sh PARLINO_BOT
# Needs root and network namespaces. PARLINO_NO_NETNS=1 says the machine has neither, and the
# test is then skipped (exit 77) instead of failing.
set -uo pipefail

bot=$1

# shellcheck source=netns_common.sh
. "$(dirname "$0")/netns_common.sh" ip nft miniupnpd timeout

tag=pl$$s$RANDOM  # the process and a random number: unique beside any other run
wan=$tag-wan
router=$tag-router
lan=$tag-lan
shelf=$tag-shelf  # where the router's cables wait while it is off
work=$(mktemp -d)
daemon_pid=
host=
peer=

cleanup() {
    for pid in $host $peer $daemon_pid; do kill -9 "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; done
    for ns in "$wan" "$router" "$lan" "$shelf"; do
        for pid in $(ip netns pids "$ns" 2>/dev/null); do kill -9 "$pid" 2>/dev/null; done
        ip netns delete "$ns" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

ip netns add "$wan" && ip netns add "$router" && ip netns add "$lan" && ip netns add "$shelf" ||
    skip_or_fail "cannot create network namespaces"

set -e
for ns in "$wan" "$lan"; do in_ns "$ns" ip link set lo up; done
ip link add ext0 netns "$router" type veth peer name wan0 netns "$wan"
ip link add lan0 netns "$router" type veth peer name lan0 netns "$lan"
in_ns "$wan" sh -e -c 'ip addr add 198.20.0.2/24 dev wan0 && ip link set wan0 up'
in_ns "$lan" sh -e -c 'ip addr add 192.168.77.2/24 dev lan0 && ip link set lan0 up &&
                       ip route add default via 192.168.77.1'
set +e

router_settings "$work/miniupnpd.conf" "$work/leases"

# The router as it boots: its addresses, forwarding, the firewall and miniupnpd; ready when the
# daemon listens. Its cables must be in its namespace.
router_boots() {
    in_ns "$router" sh -e -c '
        ip link set lo up
        ip addr add 198.20.0.1/24 dev ext0 && ip link set ext0 up
        ip addr add 192.168.77.1/24 dev lan0 && ip link set lan0 up
        sysctl -qw net.ipv4.ip_forward=1' || return 1
    router_firewall "$router" || return 1
    ip netns exec "$router" miniupnpd -f "$work/miniupnpd.conf" -P "$work/miniupnpd.pid" -d \
        >"$1" 2>&1 &
    daemon_pid=$!
    for _ in $(seq 40); do grep -q "HTTP listening" "$1" && return 0; sleep 0.25; done
    return 1
}

# The power goes: the daemon dies without a word and everything the router held is gone;
# its cables wait, without carrier, until it is back.
router_loses_power() {
    kill -9 "$daemon_pid" 2>/dev/null
    wait "$daemon_pid" 2>/dev/null
    daemon_pid=
    rm -f "$work/leases" "$work/miniupnpd.pid"
    for link in ext0 lan0; do
        in_ns "$router" ip link set "$link" netns "$shelf" || return 1
        in_ns "$shelf" ip link set "$link" down || return 1
    done
    ip netns delete "$router" && ip netns add "$router"
}
cables_back() {
    for link in ext0 lan0; do in_ns "$shelf" ip link set "$link" netns "$router" || return 1; done
}

mapped_in_nft() { in_ns "$router" nft list table inet filter 2>/dev/null | grep "dport $1 " >/dev/null; }
not_in_nft() { ! mapped_in_nft "$1"; }
has_line() { first_line "$@" >/dev/null; }
lines_of() { [ -f "$1" ] && wc -l <"$1" || echo 0; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }

if ! router_boots "$work/miniupnpd.log"; then
    echo "FAIL miniupnpd did not come up; its log:"
    cat "$work/miniupnpd.log"
    exit 1
fi
echo "ok   the router is up"

# --- a game through the router's mapping ---------------------------------------------------
# A think time, so that the game is still going when the router restarts; every wait below is
# bounded, and the bots end by themselves after at most five minutes.
in_ns "$lan" timeout -k 5 300 "$bot" --serve --games 1 --think-ms 200 --seed 7 \
    --trace "$work/host.trace" >"$work/host.out" 2>"$work/host.err" &
host=$!
line=$(first_line "$work/host.out" "internet")
check "the host is reachable through the router ($line)" \
    test "$line" = "Reachable from the internet at 198.20.0.1:8895"
code=$(first_line "$work/host.out" "^invitation code" | awk '{print $3}')
in_ns "$wan" timeout -k 5 300 "$bot" --connect 198.20.0.1 --games 1 --think-ms 200 --seed 8 \
    --code "$code" --trace "$work/peer.trace" >"$work/peer.out" 2>"$work/peer.err" &
peer=$!
# Mid-round: the deal and a dozen moves are through.
for _ in $(seq 600); do [ "$(lines_of "$work/host.trace")" -ge 14 ] && break; sleep 0.1; done
check "the game is under way before the router restarts" \
    test "$(lines_of "$work/host.trace")" -ge 14
check "the game goes through the router's mapping" mapped_in_nft 8895

# --- the router restarts -------------------------------------------------------------------
check "the router loses its power and everything it held" router_loses_power
off=$(now_ms)
check "the restarted router holds no mapping" not_in_nft 8895
# Off until both programs have seen their connection die (a minute at most), and a few
# seconds more in which neither may move.
check "the host sees the connection lost" has_line "$work/host.err" "Connection lost" 60
check "the client sees the connection lost" has_line "$work/peer.err" "Connection lost" 60
echo "     the connection was seen lost $(($(now_ms) - off)) ms after the router went off"
host_waiting=$(lines_of "$work/host.trace")
moves_waiting="$host_waiting $(lines_of "$work/peer.trace")"
sleep 3
check "no move is made while the link is down ($moves_waiting)" \
    test "$(lines_of "$work/host.trace") $(lines_of "$work/peer.trace")" = "$moves_waiting"
echo "     the router is off for $(($(now_ms) - off)) ms"
check "the router's cables are back" cables_back
check "the router boots again" router_boots "$work/miniupnpd-again.log"
back=$(now_ms)

# The host maps its port again on the router's notices (or its next check) and the client's
# next attempt finds the game; both waited for two minutes at most, the wait's own bound.
line=$(first_line "$work/host.out" "again at" 120)
check "the host's mapping is made again ($line)" \
    test "$line" = "Reachable from the internet again at 198.20.0.1:8895"
mapped_again=$(now_ms)
check "the router forwards 8895 again" mapped_in_nft 8895
line=$(first_line "$work/host.err" "opponent is back" 120)
resumed=$(now_ms)
check "the host: the game resumes ($line)" test -n "$line"
check "the client: the game resumes" has_line "$work/peer.err" "opponent is back" 10
echo "     from the router's return: mapped again after $((mapped_again - back)) ms," \
    "play resumed after $((resumed - back)) ms"
for _ in $(seq 300); do [ "$(lines_of "$work/host.trace")" -gt $((host_waiting + 2)) ] && break; sleep 0.1; done
check "moves follow the return" test "$(lines_of "$work/host.trace")" -gt $((host_waiting + 2))

# --- the game to its end, both copies in step ----------------------------------------------
wait "$peer"
peer_status=$?
peer=
wait "$host"
host_status=$?
host=
check "the client played the game to its end (exit $peer_status)" \
    bash -c "[ $peer_status -eq 0 ] && grep -q 'game 1 over' '$work/peer.out'"
check "the host played the game to its end (exit $host_status)" \
    bash -c "[ $host_status -eq 0 ] && grep -q 'game 1 over' '$work/host.out'"
# Each round and the game's end as the host saw them are what the client saw, seats exchanged.
mirrored() {
    sed -nE 's/^game ([0-9]+) round ([0-9]+): you (.*) \(total (-?[0-9]+)\), opponent (.*) \(total (-?[0-9]+)\)$/\1 \2 \5 \6 \3 \4/p' \
        "$work/peer.out" >"$work/peer.rounds"
    sed -nE 's/^game ([0-9]+) round ([0-9]+): you (.*) \(total (-?[0-9]+)\), opponent (.*) \(total (-?[0-9]+)\)$/\1 \2 \3 \4 \5 \6/p' \
        "$work/host.out" >"$work/host.rounds"
    # The game's end, the same way round.
    sed -nE 's/^game ([0-9]+) over: you (won|lost), (-?[0-9]+) to (-?[0-9]+)$/\1 \2 \4 \3/p' \
        "$work/peer.out" | sed 's/ won / x /; s/ lost / won /; s/ x / lost /' >>"$work/peer.rounds"
    sed -nE 's/^game ([0-9]+) over: you (won|lost), (-?[0-9]+) to (-?[0-9]+)$/\1 \2 \3 \4/p' \
        "$work/host.out" >>"$work/host.rounds"
    [ -s "$work/host.rounds" ] && cmp -s "$work/host.rounds" "$work/peer.rounds"
}
mirrored
check "every round's result and the game's end are the same on both sides ($(($(lines_of "$work/host.rounds") - 1)) rounds)" mirrored
check "the host never told of a lost opponent" \
    bash -c "! grep -q 'disappeared' '$work/host.err' '$work/peer.err'"
check "the host removed its mapping at the end" not_in_nft 8895

if [ "$failures" -ne 0 ]; then
    echo "$failures checks failed"
    for f in host.out host.err peer.out peer.err miniupnpd-again.log; do
        echo "--- $f"
        tail -n 30 "$work/$f"
    done
    exit 1
fi
echo "all checks passed"
