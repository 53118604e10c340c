#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What a stack draw adds across the namespace router, beside loopback: the same home network
# as tests/portmap/home_router_test.sh (without miniupnpd: the game port forwarded by a fixed
# rule, as a mapping leaves it), the host on "lan" behind the router's NAT, the drawer on
# "wan" that knows only the router's external address.
#
#   wan  198.20.0.2 --- 198.20.0.1 ext0 [router: nftables NAT] lan0 192.168.77.1
#                                                                     |
#                                                             lan 192.168.77.2
#
#   stack_draw_netns.sh STACK_DRAW_PROBE [COUNT]
# Needs root and network namespaces. Prints one line for loopback (both ends on "lan") and
# one across the router; a figure, never a pass or a fail on time.
set -uo pipefail

probe=$1
count=${2:-2000}
port=8895

# shellcheck source=../tests/portmap/netns_common.sh
. "$(dirname "$0")/../tests/portmap/netns_common.sh" ip nft timeout

tag=pl$$d$RANDOM
wan=$tag-wan
router=$tag-router
lan=$tag-lan

cleanup() {
    for ns in "$wan" "$router" "$lan"; do
        for pid in $(ip netns pids "$ns" 2>/dev/null); do kill -9 "$pid" 2>/dev/null; done
        ip netns delete "$ns" 2>/dev/null
    done
}
trap cleanup EXIT
trap 'exit 1' INT TERM

ip netns add "$wan" && ip netns add "$router" && ip netns add "$lan" ||
    skip_or_fail "cannot create network namespaces"

set -e
for ns in "$wan" "$router" "$lan"; do in_ns "$ns" ip link set lo up; done
ip link add ext0 netns "$router" type veth peer name wan0 netns "$wan"
ip link add lan0 netns "$router" type veth peer name lan0 netns "$lan"
in_ns "$router" sh -e -c '
    ip addr add 198.20.0.1/24 dev ext0 && ip link set ext0 up
    ip addr add 192.168.77.1/24 dev lan0 && ip link set lan0 up
    sysctl -qw net.ipv4.ip_forward=1'
in_ns "$wan" sh -e -c 'ip addr add 198.20.0.2/24 dev wan0 && ip link set wan0 up'
in_ns "$lan" sh -e -c 'ip addr add 192.168.77.2/24 dev lan0 && ip link set lan0 up &&
                       ip route add default via 192.168.77.1'
in_ns "$router" nft -f - <<NFT
table inet home {
    chain forward {
        type filter hook forward priority 0; policy drop;
        ct state established,related accept
        iifname "lan0" accept
        iifname "ext0" ip daddr 192.168.77.2 tcp dport $port accept
    }
    chain prerouting {
        type nat hook prerouting priority -100; policy accept;
        iifname "ext0" tcp dport $port dnat ip to 192.168.77.2:$port
    }
    chain postrouting {
        type nat hook postrouting priority 100; policy accept;
        oifname "ext0" masquerade
    }
}
NFT
set +e

# One answering host and one drawer; the answerer says when it listens (bounded waits).
measure() {  # measure FROM LABEL ADDRESS: the drawer in namespace FROM
    local out
    out=$(mktemp)
    in_ns "$lan" timeout 120 "$probe" answer "$port" >"$out" &
    local answerer=$!
    for _ in $(seq 100); do grep -q listening "$out" && break; sleep 0.05; done
    printf '%-16s' "$2:"
    in_ns "$1" timeout 120 "$probe" ask "$3" "$port" "$count"
    local rc=$?
    wait "$answerer"
    rm -f "$out"
    return $rc
}

measure "$lan" loopback 127.0.0.1 || exit 1
measure "$wan" "across router" 198.20.0.1 || exit 1
