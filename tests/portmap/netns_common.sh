# SPDX-License-Identifier: GPL-3.0-or-later
# What the namespace tests share, sourced by them: skipping or failing when the machine
# cannot build namespaces, one line per check, running in a namespace, waiting for a line, and
# the home router's firewall and miniupnpd settings.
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
first_line() {  # first_line FILE PATTERN [SECONDS]: waits (30 s unless told) for a matching line
    for _ in $(seq $((${3:-30} * 10))); do
        grep -m1 -E "$2" "$1" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}

# router_firewall NS: the home router's firewall: forwarding from the internet only where
# miniupnpd opens it, NAT for the home network (lan0) to the internet (ext0). miniupnpd fills
# the three chains of its own.
router_firewall() {
    in_ns "$1" nft -f - <<'NFT'
table inet filter {
    chain forward {
        type filter hook forward priority 0; policy drop;
        ct state established,related accept
        iifname "lan0" accept
        jump miniupnpd
    }
    chain miniupnpd {
    }
    chain prerouting {
        type nat hook prerouting priority -100; policy accept;
        jump prerouting_miniupnpd
    }
    chain postrouting {
        type nat hook postrouting priority 100; policy accept;
        jump postrouting_miniupnpd
        oifname "ext0" masquerade
    }
    chain prerouting_miniupnpd {
    }
    chain postrouting_miniupnpd {
    }
}
NFT
}

# router_settings FILE LEASES: miniupnpd's settings for that router, its leases kept in LEASES;
# UPnP and NAT-PMP for the home network 192.168.77.0/24 only.
router_settings() {
    cat >"$1" <<CONF
ext_ifname=ext0
listening_ip=lan0
http_port=0
enable_upnp=yes
enable_natpmp=yes
secure_mode=yes
system_uptime=yes
lease_file=$2
upnp_table_name=filter
upnp_nat_table_name=filter
upnp_forward_chain=miniupnpd
upnp_nat_chain=prerouting_miniupnpd
upnp_nat_postrouting_chain=postrouting_miniupnpd
uuid=3d3cec3a-8cf0-11e0-98ee-001a6b$(printf %06d $(($$ % 1000000)))
allow 1024-65535 192.168.77.0/24 1024-65535
deny 0-65535 0.0.0.0/0 0-65535
CONF
}
