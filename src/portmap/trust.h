// SPDX-License-Identifier: GPL-3.0-or-later
// Whom the port mapping believes: only the default gateway. Its answers come from that address
// or are dropped, and the URLs a UPnP device hands out are followed only back to it, never to
// this machine itself (its loopback, its own addresses, the game's port).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace parlino::portmap {

// An http:// URL whose host is an IPv4 address literal; names are never looked up.
struct Url {
    std::string host;
    int port = 80;
    std::string path = "/";
};

// An absolute URL, or one relative to the base (a path, with or without the leading slash);
// none for anything else (https, a name, user info, a port out of range).
std::optional<Url> ParseUrl(std::string_view text, const Url* base = nullptr);

struct Trust {
    std::string gateway;                    // the default gateway's IPv4 address
    std::vector<std::string> ownAddresses;  // this machine's addresses
    int gamePort = 0;
};

// Whether a request may go to this URL.
bool MayFollow(const Url& url, const Trust& trust);

// A default route: the interface and the gateway's address.
struct Route {
    std::string interface;
    std::string gateway;
};

// The default routes in the text of /proc/net/route, the lowest metric first.
std::vector<Route> ParseRoutes(std::string_view text);
// The machine's default gateway now, if it has one.
std::optional<Route> DefaultGateway();
// The IPv6 default routes in the text of /proc/net/ipv6_route, the lowest metric first; a
// link-local gateway carries its interface ("fe80::1%eth0").
std::vector<Route> ParseIpv6Routes(std::string_view text);
// The machine's IPv6 default gateway now, if it has one: the router that opens IPv6 pinholes
// for requests that come from the address they are for.
std::optional<Route> DefaultIpv6Gateway();
// This machine's IPv4 and IPv6 addresses.
std::vector<std::string> OwnAddresses();
// This machine's first global IPv6 address (never a link-local or unique local one).
std::optional<std::string> GlobalIpv6Address();
// The address this machine uses towards the given IPv4 address; empty when it has no route.
std::string LocalAddressTowards(const std::string& address);
// What the port mapping trusts now: the default gateway and this machine's addresses; none
// when there is no default gateway.
std::optional<Trust> CurrentTrust(int gamePort);

}  // namespace parlino::portmap
