#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A home network out of network namespaces, with the real miniupnpd as its router:
#
#   wan  198.20.0.2 --- 198.20.0.1 ext0 [router: nftables NAT + miniupnpd] lan0 192.168.77.1
#                                                   |                 |
#                                       lan 192.168.77.2       lan2 192.168.77.3
#
# The host on "lan" opens its port through the router (the mapping code alone, and
# parlino-bot --serve); a bot on "wan" that knows only the router's external address plays a
# whole game against it (a stranger there without the code, or with a wrong one, is refused
# first); afterwards the mapping is gone from the router. A port nobody mapped
# stays closed, another machine's port is not taken over, and a host with no router at all
# still serves locally and says that no router answered.
#
#   home_router_test.sh PARLINO_BOT PORTMAP_PROBE WINDOW_HOST
# PARLINO_WINDOW_PICTURE=FILE.png keeps the picture of the hosting window; PARLINO_WINDOW_XVFB=1
# shows the window on an Xvfb display inside the home network instead of offscreen.
# Needs root and network namespaces. PARLINO_NO_NETNS=1 says the machine has neither, and the
# test is then skipped (exit 77) instead of failing.
set -uo pipefail

bot=$1
probe=$2
window=$3

# shellcheck source=netns_common.sh
. "$(dirname "$0")/netns_common.sh" ip nft miniupnpd upnpc timeout \
    $([ "${PARLINO_WINDOW_XVFB:-}" = 1 ] && echo xvfb-run)

tag=pl$$r$RANDOM  # the process and a random number: unique beside any other run
wan=$tag-wan
router=$tag-router
lan=$tag-lan
lan2=$tag-lan2
alone=$tag-alone
work=$(mktemp -d)
daemon_pid=

cleanup() {
    [ -n "$daemon_pid" ] && kill -9 "$daemon_pid" 2>/dev/null && wait "$daemon_pid" 2>/dev/null
    for ns in "$wan" "$router" "$lan" "$lan2" "$alone"; do
        # Whatever still runs inside a namespace goes with it.
        for pid in $(ip netns pids "$ns" 2>/dev/null); do kill -9 "$pid" 2>/dev/null; done
        ip netns delete "$ns" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

ip netns add "$wan" && ip netns add "$router" && ip netns add "$lan" && ip netns add "$lan2" &&
    ip netns add "$alone" || skip_or_fail "cannot create network namespaces"

set -e
for ns in "$wan" "$router" "$lan" "$lan2" "$alone"; do in_ns "$ns" ip link set lo up; done
ip link add ext0 netns "$router" type veth peer name wan0 netns "$wan"
ip link add br0 netns "$router" type bridge
ip link add lan0 netns "$lan" type veth peer name p1 netns "$router"
ip link add lan0 netns "$lan2" type veth peer name p2 netns "$router"
in_ns "$router" sh -e -c '
    ip addr add 198.20.0.1/24 dev ext0 && ip link set ext0 up
    ip link set br0 name lan0 && ip addr add 192.168.77.1/24 dev lan0 && ip link set lan0 up
    for p in p1 p2; do ip link set $p master lan0 && ip link set $p up; done
    sysctl -qw net.ipv4.ip_forward=1'
in_ns "$wan" sh -e -c 'ip addr add 198.20.0.2/24 dev wan0 && ip link set wan0 up'
n=2
for ns in "$lan" "$lan2"; do
    in_ns "$ns" sh -e -c "ip addr add 192.168.77.$n/24 dev lan0 && ip link set lan0 up &&
                          ip route add default via 192.168.77.1"
    n=$((n + 1))
done

router_firewall "$router"
router_settings "$work/miniupnpd.conf" "$work/leases"
ip netns exec "$router" miniupnpd -f "$work/miniupnpd.conf" -P "$work/miniupnpd.pid" -d \
    >"$work/miniupnpd.log" 2>&1 &
daemon_pid=$!
set +e

# Ready when it answers a discovery from the home network (bounded: 10 tries).
for _ in $(seq 10); do
    in_ns "$lan" timeout 5 upnpc -l >"$work/upnpc" 2>&1 && grep -q "ExternalIPAddress = 198.20.0.1" \
        "$work/upnpc" && break
    sleep 0.5
done
if ! grep -q "ExternalIPAddress = 198.20.0.1" "$work/upnpc"; then
    echo "FAIL miniupnpd did not come up; its log:"
    cat "$work/miniupnpd.log"
    exit 1
fi
echo "ok   miniupnpd answers on the home network"

# The router's state for one external port: its nft rules and what UPnP lists.
# grep reads to the end: with pipefail, a grep -q that stops early could fail the listing.
mapped_in_nft() { in_ns "$router" nft list table inet filter | grep "dport $1 " >/dev/null; }
not_in_nft() { ! mapped_in_nft "$1"; }
# The router's UPnP list of mappings; fails when upnpc found no router (multicast may miss
# once on a busy machine, so it asks up to three times).
upnp_list() {
    local out
    for _ in 1 2 3; do
        out=$(in_ns "$lan" timeout 10 upnpc -l 2>&1)
        if grep -q "ExternalIPAddress = 198.20.0.1" <<<"$out"; then
            echo "$out"
            return 0
        fi
    done
    echo "     upnpc found no router: $out" >&2
    return 1
}
is_mapped() {
    local list
    list=$(upnp_list) && mapped_in_nft "$1" && grep -qE "TCP +$1->" <<<"$list" && return 0
    echo "     port $1 on the router:"
    in_ns "$router" nft list table inet filter | grep -E "dport|dnat" | sed 's/^/     /'
    grep -E "TCP" <<<"$list" | sed 's/^/     /'
    return 1
}
not_mapped() {
    local list
    list=$(upnp_list) && ! mapped_in_nft "$1" && ! grep -qE "TCP +$1->" <<<"$list"
}
# Whether a TCP connection from "wan" to the router's external address gets through.
reaches() { in_ns "$wan" timeout 3 bash -c "exec 3<>/dev/tcp/198.20.0.1/$1" 2>/dev/null; }
closed_from_wan() { ! reaches "$1"; }
no_route_into_home() { ! in_ns "$wan" ip route get 192.168.77.2 >/dev/null 2>&1; }
nth_line() {  # nth_line FILE N: waits (at most 30 s) for the file's Nth line, then prints it
    for _ in $(seq 300); do
        [ "$(wc -l <"$1")" -ge "$2" ] && { sed -n "$2p" "$1"; return 0; }
        sleep 0.1
    done
    return 1
}
# held NAME COMMAND...: runs the command in the background with its standard input a pipe that
# stays open until `release NAME`, its output in $work/NAME.out; its pid in held_pid. (Plain
# files and a FIFO, not a coprocess: bash forgets a coprocess's pid and descriptors the moment
# it exits, which made reading its last line or waiting for it fail now and then.) A process
# started while one is held must close held_in, or the pipe never ends.
held() {
    local name=$1
    shift
    rm -f "$work/$name.in" "$work/$name.out"
    mkfifo "$work/$name.in"
    "$@" <"$work/$name.in" >"$work/$name.out" 2>&1 &
    held_pid=$!
    exec {held_in}>"$work/$name.in"
}
release() { exec {held_in}>&-; }

# --- the mapping code on its own: UPnP, with a short lease that must be renewed -------------
held probe in_ns "$lan" "$probe" 9001 --upnp-only --lease 4
probe_pid=$held_pid
line=$(nth_line "$work/probe.out" 1)
check "the mapping code maps through UPnP ($line)" \
    test "$line" = "UPnP: Reachable from the internet at 198.20.0.1:9001"
check "the router forwards 9001 (nft and upnpc)" is_mapped 9001
# Another machine on the home network asks for the same port: refused, and left as it was.
out=$(in_ns "$lan2" timeout 20 "$probe" 9001 --upnp-only </dev/null)
check "a port mapped to another machine is not taken ($out)" \
    test "$out" = "UPnP: Not reachable from the internet: the router refused: port 9001 already mapped to another machine (192.168.77.2:9001)"
# The same machine again: the mapping is reused, and removing it is the first owner's job.
sleep 5  # past the first lease of 4 s: only a renewal keeps it
check "the lease is renewed before it runs out" is_mapped 9001
release
wait "$probe_pid" 2>/dev/null
line=$(tail -n 1 "$work/probe.out")
check "closing the probe removes the mapping ($line)" test "$line" = "Port 9001 closed on the router again"
check "9001 is gone from nft and upnpc" not_mapped 9001

# --- NAT-PMP, the second protocol ------------------------------------------------------------
held probe in_ns "$lan" "$probe" 9002 --natpmp-only
probe_pid=$held_pid
line=$(nth_line "$work/probe.out" 1)
check "the mapping code maps through NAT-PMP ($line)" \
    test "$line" = "NAT-PMP: Reachable from the internet at 198.20.0.1:9002"
check "NAT-PMP's mapping is in nft" mapped_in_nft 9002
release
wait "$probe_pid" 2>/dev/null
check "NAT-PMP's mapping is removed" not_mapped 9002

# --- the router restarts: the loss is told at once, the mapping comes back with the router --
ends_within() {  # ends_within PID TENTHS: the process is gone (or a zombie) within the time
    for _ in $(seq "$2"); do
        awk '$3 != "Z" {exit 1}' "/proc/$1/stat" 2>/dev/null || [ ! -e "/proc/$1" ] && return 0
        sleep 0.1
    done
    return 1
}
stop_daemon() {  # stop_daemon [SIGNAL]: the router daemon ends (SIGTERM; SIGKILL after 10 s)
    kill -"${1:-TERM}" "$daemon_pid" 2>/dev/null
    ends_within "$daemon_pid" 100
    kill -9 "$daemon_pid" 2>/dev/null
    wait "$daemon_pid" 2>/dev/null
    daemon_pid=
}
start_daemon() {  # start_daemon LOG: miniupnpd again, ready when its HTTP port listens
    # Without the held probe's input: the daemon must not keep that pipe open.
    ip netns exec "$router" miniupnpd -f "$work/miniupnpd.conf" -P "$work/miniupnpd.pid" -d \
        >"$1" 2>&1 {held_in}>&- &
    daemon_pid=$!
    for _ in $(seq 40); do grep -q "HTTP listening" "$1" && break; sleep 0.25; done
}
# restart_round PORT LOST BACK SECONDS PROBE-OPTION...: the router stops and starts again
# while the probe holds PORT; LOST and BACK say what brings the two lines, the second waited
# for SECONDS at most (a bound against a hang).
restart_round() {
    local port=$1 lost=$2 back=$3 seconds=$4 line=
    shift 4
    held "probe$port" in_ns "$lan" "$probe" "$port" --upnp-only "$@"
    probe_pid=$held_pid
    line=$(nth_line "$work/probe$port.out" 1)
    check "mapped before the router restarts ($line)" \
        test "$line" = "UPnP: Reachable from the internet at 198.20.0.1:$port"
    stop_daemon
    line=$(first_line "$work/probe$port.out" "No longer reachable")
    check "$lost: no longer reachable ($line)" test "$line" = \
        "No longer reachable from the internet: the router dropped the mapping of port $port (no answer)"
    start_daemon "$work/miniupnpd-$port.log"
    line=
    for _ in $(seq $((seconds * 10))); do
        line=$(grep -m1 "again" "$work/probe$port.out") && break
        sleep 0.1
    done
    check "$back: reachable again ($line)" \
        test "$line" = "Reachable from the internet again at 198.20.0.1:$port"
    check "the router forwards $port again" is_mapped "$port"
    release
    wait "$probe_pid" 2>/dev/null
    check "$port is removed at the end" not_mapped "$port"
}
# Renewed every 2 s: the loss is seen at a renewal, and it is tried again after 5, 10, 30 s.
restart_round 9003 "the router gone at a renewal" "once the router is back" 60 --lease 4

# --- the router restarts between two checks: its own notices have the mapping checked at once.
# No timer of the probe's comes within ten minutes: only the router's goodbye and its notices
# on coming back can bring the two lines (each waited for 30 s at most).
restart_round 9005 "the router's goodbye" "the router's notices on its return" 30 \
    --check-ms 600000 --retry-ms 600000

# --- a NAT-PMP router that lost every mapping in a crash: its announcement on coming back
# has the mapping made again at once (the next renewal is minutes away; waited 30 s at most).
held probe6 in_ns "$lan" "$probe" 9006 --natpmp-only --check-ms 600000 --retry-ms 600000
probe_pid=$held_pid
line=$(nth_line "$work/probe6.out" 1)
check "mapped by NAT-PMP before the router crashes ($line)" \
    test "$line" = "NAT-PMP: Reachable from the internet at 198.20.0.1:9006"
stop_daemon KILL
for chain in miniupnpd prerouting_miniupnpd postrouting_miniupnpd; do
    in_ns "$router" nft flush chain inet filter $chain
done
rm -f "$work/leases"
check "the crashed router holds no mapping" not_in_nft 9006
start_daemon "$work/miniupnpd-crashed.log"
for _ in $(seq 300); do mapped_in_nft 9006 && break; sleep 0.1; done
check "the router's announcement on its return: mapped again at once" mapped_in_nft 9006
release
wait "$probe_pid" 2>/dev/null
check "9006 is removed at the end" not_in_nft 9006

# --- IPv6: a pinhole to this machine's global address, listed, open from wan, removed ------
in_ns "$router" sh -e -c 'sysctl -qw net.ipv6.conf.all.forwarding=1
    ip -6 addr add 2001:db8:20::1/64 dev ext0 nodad && ip -6 addr add 2001:db8:77::1/64 dev lan0 nodad'
in_ns "$wan" sh -e -c 'ip -6 addr add 2001:db8:20::2/64 dev wan0 nodad
    ip -6 route add 2001:db8:77::/64 via 2001:db8:20::1'
in_ns "$lan" sh -e -c 'ip -6 addr add 2001:db8:77::2/64 dev lan0 nodad
    ip -6 route add default via 2001:db8:77::1'
stop_daemon
start_daemon "$work/miniupnpd-v6.log"  # it reads the router's IPv6 address as it starts
reaches6() { in_ns "$wan" timeout 3 bash -c "exec 3<>/dev/tcp/2001:db8:77::2/$1" 2>/dev/null; }
# Something listens behind the port all along (bounded), so only the firewall decides.
in_ns "$lan" timeout 60 python3 -c '
import socket
s = socket.socket(socket.AF_INET6)
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("2001:db8:77::2", 9007))
s.listen(8)
while True:
    s.accept()[0].close()' &
listener=$!
closed6() { ! reaches6 "$1"; }
check "[2001:db8:77::2]:9007 is closed from wan before the pinhole" closed6 9007
held probe7 in_ns "$lan" "$probe" 9007 --upnp-only
probe_pid=$held_pid
line=$(nth_line "$work/probe7.out" 1)
check "the line offers the global IPv6 address only ($line)" test "$line" = \
    "UPnP: Reachable from the internet at 198.20.0.1:9007 and [2001:db8:77::2]:9007"
check "wan reaches [2001:db8:77::2]:9007 through the pinhole" reaches6 9007
release
wait "$probe_pid" 2>/dev/null
check "the pinhole is removed with the mapping" closed6 9007
kill "$listener" 2>/dev/null; wait "$listener" 2>/dev/null
in_ns "$lan" ip -6 addr flush dev lan0 scope global

# --- a NAT-PMP mapping left by a crashed run is taken over by a later UPnP run ------------
held probe4 ip netns exec "$lan" "$probe" 9004 --natpmp-only
probe_pid=$held_pid
line=$(nth_line "$work/probe4.out" 1)
check "mapped by NAT-PMP ($line)" test "$line" = "NAT-PMP: Reachable from the internet at 198.20.0.1:9004"
kill -9 "$probe_pid"; wait "$probe_pid" 2>/dev/null
release
check "the crashed run's mapping is still there" is_mapped 9004
out=$(in_ns "$lan" timeout 20 "$probe" 9004 --upnp-only </dev/null)
check "a later UPnP run takes it over ($out)" \
    test "$out" = "UPnP: Reachable from the internet at 198.20.0.1:9004"$'\n'"Port 9004 closed on the router again"
check "and removes it at its end, as its own" not_mapped 9004

# --- a whole game from the internet side ---------------------------------------------------
in_ns "$lan" timeout 120 "$bot" --serve --games 1 --think-ms 0 --seed 7 \
    >"$work/host.out" 2>"$work/host.err" &
host=$!
line=$(first_line "$work/host.out" "internet")
check "the bot says where it is reachable ($line)" \
    test "$line" = "Reachable from the internet at 198.20.0.1:8895"
check "the router forwards 8895" is_mapped 8895
# The peer on the internet side knows the external address only: it has no route to 192.168.77.0.
check "wan has no way into the home network but the router" no_route_into_home
# A stranger on the internet side who does not know the code does not take the seat: with no
# code, and with a wrong one, it is refused and the host waits on for its friend.
code=$(first_line "$work/host.out" "^invitation code" | awk '{print $3}')
check "the bot prints its invitation code ($code)" test -n "$code"
in_ns "$wan" timeout 30 "$bot" --connect 198.20.0.1 --games 1 --think-ms 0 \
    >"$work/nocode.out" 2>"$work/nocode.err"
check "a stranger without the code is refused" \
    grep -q "No invitation code was given" "$work/nocode.err"
wrong=1111-1111
[ "$code" = "$wrong" ] && wrong=2222-2222
in_ns "$wan" timeout 30 "$bot" --connect 198.20.0.1 --games 1 --think-ms 0 --code "$wrong" \
    >"$work/wrong.out" 2>"$work/wrong.err"
check "a stranger with a wrong code is told it does not match" \
    grep -q "The invitation code does not match." "$work/wrong.err"
check "the host logs the wrong code with the stranger's address" \
    grep -q "198.20.0.2 tried a wrong code" "$work/host.err"
check "no stranger was dealt a hand" bash -c "! grep -q 'round' $work/nocode.out $work/wrong.out"
# The invited friend then plays, on a table verified with the code.
in_ns "$wan" timeout 120 "$bot" --connect 198.20.0.1 --games 1 --think-ms 0 --seed 8 \
    --code "$code" >"$work/peer.out" 2>"$work/peer.err"
peer_status=$?
wait "$host"
host_status=$?
check "the peer on wan played the game to its end (exit $peer_status)" \
    grep -q "game 1 over" "$work/peer.out"
check "the host played it to its end (exit $host_status)" \
    bash -c "[ $host_status -eq 0 ] && [ $peer_status -eq 0 ] && grep -q 'game 1 over' $work/host.out"
check "the host says it closed the port" grep -q "Port 8895 closed on the router again" "$work/host.err"
check "the friend's table was verified with the code" \
    grep -q "Private table: verified with the code." "$work/peer.out"
check "after the game 8895 is gone from nft and upnpc" not_mapped 8895
check "and 8895 is closed from wan again" closed_from_wan 8895

# --- the window hosting the same way ---------------------------------------------------------
if [ "${PARLINO_WINDOW_XVFB:-}" = 1 ]; then
    show=(xvfb-run -a -s "-screen 0 1280x900x24")
else
    show=(env QT_QPA_PLATFORM=offscreen)
fi
held window ip netns exec "$lan" timeout 90 "${show[@]}" "$window" "$work/window.png" \
    "$work/window.ini"
window_pid=$held_pid
line=$(first_line "$work/window.out" "[Rr]eachable from the internet")
check "the hosting window says where it is reachable ($line)" \
    test "$line" = "Reachable from the internet at 198.20.0.1:8895"
check "the router forwards the window's port" is_mapped 8895
# A peer on the internet side that connects and leaves without a word is no game: the window
# goes on hosting with its port mapped; once the window closes, the mapping goes.
check "wan reaches the window's port" reaches 8895
sleep 1
check "a peer that left without a word leaves the window hosting, its port mapped" is_mapped 8895
[ -n "${PARLINO_WINDOW_PICTURE:-}" ] && cp "$work/window.png" "$PARLINO_WINDOW_PICTURE"
release
wait "$window_pid" 2>/dev/null
for _ in $(seq 50); do not_mapped 8895 && break; sleep 0.2; done
check "the window closed, its mapping is removed" not_mapped 8895

# --- SIGTERM to the window: it quits as File > Quit does, without the question -------------
held window2 ip netns exec "$lan" env QT_QPA_PLATFORM=offscreen "$window" "$work/window2.png" \
    "$work/window2.ini"
window_pid=$held_pid
line=$(first_line "$work/window2.out" "[Rr]eachable from the internet")
check "the second window is reachable ($line)" is_mapped 8895
start=$(date +%s%N)
kill -TERM "$window_pid"
for _ in $(seq 200); do kill -0 "$window_pid" 2>/dev/null || break; sleep 0.1; done
elapsed_ms=$((($(date +%s%N) - start) / 1000000))
echo "     the window ended $elapsed_ms ms after SIGTERM"
check "SIGTERM ends the window (${elapsed_ms} ms)" bash -c "! kill -0 $window_pid 2>/dev/null"
kill -9 "$window_pid" 2>/dev/null
wait "$window_pid" 2>/dev/null
release
check "SIGTERM to the window removes its mapping" not_mapped 8895

# --- a port nobody mapped stays closed, even with a program listening behind it -------------
ip netns exec "$lan" timeout -k 5 30 "$bot" --serve --port 9100 --no-port-mapping --think-ms 0 \
    >"$work/closed.out" 2>&1 &
closed=$!
first_line "$work/closed.out" "listening on port 9100" >/dev/null
check "--no-port-mapping asks the router nothing" not_mapped 9100
check "an unmapped port is closed from wan" closed_from_wan 9100
kill "$closed" 2>/dev/null
check "SIGTERM ends a host nobody joined (within 10 s)" ends_within "$closed" 100
kill -9 "$closed" 2>/dev/null; wait "$closed" 2>/dev/null

# --- SIGTERM and SIGINT remove the mapping too ---------------------------------------------
port=9200
for signal in TERM INT; do
    # Started without a wrapper, so the signal goes to the bot itself. Its output is emptied
    # first: the last round's lines must not be read as this one's.
    : >"$work/sig.out"
    ip netns exec "$lan" "$bot" --serve --port $port --think-ms 0 >"$work/sig.out" 2>"$work/sig.err" &
    pid=$!
    first_line "$work/sig.out" "internet" >/dev/null
    check "mapped before SIG$signal" is_mapped $port
    kill -"$signal" "$pid"
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null
    wait "$pid"
    status=$?
    expected=$((128 + $(kill -l "$signal")))
    check "SIG$signal ends the bot with $expected (got $status)" test "$status" -eq "$expected"
    check "SIG$signal removes its mapping" not_mapped $port
    port=$((port + 1))
done

# --- a router behind another NAT: its own outside address is private ---------------------
stop_daemon
in_ns "$router" ip addr flush dev ext0
in_ns "$router" ip addr add 10.99.0.1/24 dev ext0
ip netns exec "$router" miniupnpd -f "$work/miniupnpd.conf" -P "$work/miniupnpd.pid" -d \
    >"$work/miniupnpd2.log" 2>&1 &
daemon_pid=$!
for _ in $(seq 20); do grep -q "HTTP listening" "$work/miniupnpd2.log" && break; sleep 0.25; done
out=$(in_ns "$lan" timeout 20 "$probe" 9300 </dev/null)
check "a router without a public address of its own is reported ($out)" test "$out" = \
    "UPnP: Not reachable from the internet: the router has no internet address of its own; another router or the provider stands in front of it"
check "and nothing is mapped on it" not_in_nft 9300

# --- a router that says nothing: no daemon, NAT-PMP requests dropped without an answer -------
stop_daemon
in_ns "$router" nft add chain inet filter input '{ type filter hook input priority 0; }'
in_ns "$router" nft add rule inet filter input udp dport 5351 drop
start=$(date +%s%N)
out=$(in_ns "$lan" timeout 20 "$probe" 9400 </dev/null)
elapsed_ms=$((($(date +%s%N) - start) / 1000000))
check "a silent router: no router answered ($out)" \
    test "$out" = ": Not reachable from the internet: no router answered"
# UPnP's discovery waits 2 s, then NAT-PMP's requests another 2 s: the time is printed; the
# check's upper bound only guards against a hang (a loaded machine is slower, never faster).
echo "     a silent router: the outcome after $elapsed_ms ms"
check "after both discoveries' timeouts (${elapsed_ms} ms)" \
    test "$elapsed_ms" -ge 3900 -a "$elapsed_ms" -lt 60000

# --- no router at all ------------------------------------------------------------------------
start=$(date +%s%N)
in_ns "$alone" timeout 60 "$bot" --serve --port 0 --games 1 --think-ms 0 \
    >"$work/alone.out" 2>"$work/alone.err" &
alone_host=$!
port=$(first_line "$work/alone.out" "listening on port" | awk '{print $4}')
check "hosting starts without a router (port $port)" test -n "$port"
line=$(first_line "$work/alone.out" "internet")
elapsed_ms=$((($(date +%s%N) - start) / 1000000))
check "the outcome says no router answered ($line)" \
    test "$line" = "Not reachable from the internet: no router answered"
# With no default gateway there is nobody to ask: the outcome comes as soon as the program
# runs (printed; the bound only guards against a hang).
echo "     no router at all: the outcome after $elapsed_ms ms"
check "without waiting for any discovery (${elapsed_ms} ms)" test "$elapsed_ms" -lt 60000
in_ns "$alone" timeout 60 "$bot" --connect 127.0.0.1 --port "$port" --games 1 --think-ms 0 \
    >"$work/alone_peer.out" 2>&1
wait "$alone_host"
check "and a local game is played on it" grep -q "game 1 over" "$work/alone_peer.out"

if [ "$failures" -ne 0 ]; then
    echo "$failures checks failed; miniupnpd's log:"
    cat "$work/miniupnpd.log"
    exit 1
fi
echo "all checks passed"
