// SPDX-License-Identifier: GPL-3.0-or-later
#include "portmap/trust.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/route.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <sstream>

#include "portmap/bounded_io.h"

namespace parlino::portmap {

namespace {

// inet_pton takes four decimal parts and nothing else: host names, IPv6 addresses and short forms
// such as "127.1" fail, so no name lookup is ever needed for a URL accepted here.
bool IsIpv4(const std::string& text) {
    in_addr parsed{};
    return inet_pton(AF_INET, text.c_str(), &parsed) == 1;
}

// Text that is no IPv4 address counts as loopback, so that callers, which all refuse loopback,
// refuse it too.
bool IsLoopback(const std::string& ipv4) {
    in_addr parsed{};
    if (inet_pton(AF_INET, ipv4.c_str(), &parsed) != 1) return true;
    const std::uint32_t a = ntohl(parsed.s_addr);
    return (a >> 24) == 127 || a == 0;
}

// Both bounds are allowed, and the whole text must be the number: "5000" passes for 1 to 65535,
// while "80x", "+80" and "70000" do not.
std::optional<int> Number(std::string_view text, int low, int high) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return {};
    if (value < low || value > high) return {};
    return value;
}

}  // namespace

// Checks the form only; whether the address may be contacted is for MayFollow to decide, also for
// a URL resolved against a base.
std::optional<Url> ParseUrl(std::string_view text, const Url* base) {
    constexpr std::string_view kScheme = "http://";
    if (text.size() > 1024) return {};
    for (const char c : text) {
        // Leaves no space, line break or non-ASCII byte in the host or path. The casts matter
        // where char is signed: bytes from 0x80 up would otherwise be negative.
        if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 0x7f)
            return {};
    }
    if (text.substr(0, kScheme.size()) != kScheme) {
        if (!base || text.find("://") != std::string_view::npos) return {};
        Url relative = *base;
        // Built by appending: GCC 12 takes "/" + string for an overlapping copy at -O3.
        relative.path.clear();
        if (text.empty() || text.front() != '/') relative.path.push_back('/');
        relative.path.append(text);
        return relative;
    }
    text.remove_prefix(kScheme.size());
    const std::size_t slash = text.find('/');
    // Without a slash, substr takes all that is left, and the path becomes "/".
    const std::string_view authority = text.substr(0, slash);
    Url url;
    url.path = slash == std::string_view::npos ? "/" : std::string(text.substr(slash));
    const std::size_t colon = authority.find(':');
    url.host = std::string(authority.substr(0, colon));
    // When no port is given, url.port keeps the value a new Url starts with. A colon with nothing
    // behind it is refused.
    if (colon != std::string_view::npos) {
        const std::optional<int> port = Number(authority.substr(colon + 1), 1, 65535);
        if (!port) return {};
        url.port = *port;
    }
    if (!IsIpv4(url.host)) return {};
    return url;
}

// Every condition must hold: the host is the gateway, it is neither loopback nor an address of
// this machine, and the port is not the game's. Hosts are compared as text, which works because
// both sides are plain dotted addresses.
bool MayFollow(const Url& url, const Trust& trust) {
    if (url.host != trust.gateway || IsLoopback(url.host)) return false;
    if (url.port == trust.gamePort) return false;
    return std::find(trust.ownAddresses.begin(), trust.ownAddresses.end(), url.host) ==
           trust.ownAddresses.end();
}

// Takes the text of /proc/net/route and returns the usable default routes, best first. It reads
// nothing itself, so it can be run on any sample table.
std::vector<Route> ParseRoutes(std::string_view text) {
    struct Ranked {
        long metric;
        Route route;
    };
    std::vector<Ranked> found;
    std::istringstream lines{std::string(text)};
    std::string line;
    std::getline(lines, line);  // the column names
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string name, destination, gateway, flags, refs, use, metric, mask;
        // A line with too few columns is skipped; columns after the mask are ignored.
        if (!(fields >> name >> destination >> gateway >> flags >> refs >> use >> metric >> mask))
            continue;
        const unsigned long f = std::strtoul(flags.c_str(), nullptr, 16);
        // Destination and mask both zero is the default route. The next check wants it up and
        // leading through a gateway, which leaves out point-to-point links that have none.
        if (destination != "00000000" || mask != "00000000") continue;
        if ((f & RTF_UP) == 0 || (f & RTF_GATEWAY) == 0) continue;
        in_addr address{};
        // The kernel prints the address as a number in the machine's own byte order, so it is
        // stored without swapping: on a little-endian machine "0101A8C0" becomes the bytes C0 A8
        // 01 01, which is 192.168.1.1.
        address.s_addr = static_cast<in_addr_t>(std::strtoul(gateway.c_str(), nullptr, 16));
        char printed[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &address, printed, sizeof printed);
        if (IsLoopback(printed)) continue;
        found.push_back({std::strtol(metric.c_str(), nullptr, 10), {name, printed}});
    }
    // The lowest metric is preferred, as the kernel does. A stable sort keeps the table's order
    // among equal metrics, so the choice does not vary between calls.
    std::stable_sort(found.begin(), found.end(),
                     [](const Ranked& a, const Ranked& b) { return a.metric < b.metric; });
    std::vector<Route> routes;
    for (auto& r : found) routes.push_back(std::move(r.route));
    return routes;
}

namespace {

// A routing table of a home machine is a few lines; a few kB bound whatever is there.
std::string ReadTable(const char* path) {
    std::ifstream file(path);
    std::string text;
    // Files under /proc report no size, so a fixed buffer is filled and then cut to what was read.
    // A file that cannot be opened gives an empty text, and thus no routes.
    text.resize(64 * 1024);
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(file.gcount()));
    return text;
}

}  // namespace

std::optional<Route> DefaultGateway() {
    const std::vector<Route> routes = ParseRoutes(ReadTable("/proc/net/route"));
    if (routes.empty()) return {};
    return routes.front();
}

// Like ParseRoutes, but this table has no line of column names, and its metric is hexadecimal
// where the IPv4 one is decimal.
std::vector<Route> ParseIpv6Routes(std::string_view text) {
    std::vector<std::pair<unsigned long, Route>> found;
    std::istringstream lines{std::string(text)};
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string destination, length, source, sourceLength, gateway, metric, refs, use, flags,
            name;
        if (!(fields >> destination >> length >> source >> sourceLength >> gateway >> metric >>
              refs >> use >> flags >> name))
            continue;
        const unsigned long f = std::strtoul(flags.c_str(), nullptr, 16);
        // The default route has an all-zero destination and prefix length 00. The gateway must
        // have 32 digits, since the loop below cuts 16 pairs out of it.
        if (destination != std::string(32, '0') || length != "00" || gateway.size() != 32) continue;
        if ((f & RTF_UP) == 0 || (f & RTF_GATEWAY) == 0) continue;
        in6_addr address{};
        // Here the digits are already in network order, so they are read pair by pair, with no
        // regard to the machine's byte order.
        for (std::size_t i = 0; i < 16; ++i)
            address.s6_addr[i] = static_cast<std::uint8_t>(
                std::strtoul(gateway.substr(2 * i, 2).c_str(), nullptr, 16));
        if (IN6_IS_ADDR_UNSPECIFIED(&address) || IN6_IS_ADDR_LOOPBACK(&address)) continue;
        char printed[INET6_ADDRSTRLEN] = {};
        inet_ntop(AF_INET6, &address, printed, sizeof printed);
        std::string text6 = printed;
        // A link-local address is only meaningful together with its interface, so that is
        // appended, as in "fe80::1%eth0". inet_pton does not accept this form.
        if (IN6_IS_ADDR_LINKLOCAL(&address)) text6 += "%" + name;
        found.push_back({std::strtoul(metric.c_str(), nullptr, 16), {name, text6}});
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Route> routes;
    for (auto& [metric, route] : found) routes.push_back(std::move(route));
    return routes;
}

std::optional<Route> DefaultIpv6Gateway() {
    const std::vector<Route> routes = ParseIpv6Routes(ReadTable("/proc/net/ipv6_route"));
    if (routes.empty()) return {};
    return routes.front();
}

// Covers IPv4 and IPv6 on all interfaces, loopback included. Link-local IPv6 addresses come
// without their interface.
std::vector<std::string> OwnAddresses() {
    std::vector<std::string> addresses;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return addresses;
    for (const ifaddrs* a = list; a; a = a->ifa_next) {
        // getifaddrs may list an interface that has no address.
        if (!a->ifa_addr) continue;
        char printed[INET6_ADDRSTRLEN] = {};
        if (a->ifa_addr->sa_family == AF_INET) {
            inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a->ifa_addr)->sin_addr,
                      printed, sizeof printed);
        } else if (a->ifa_addr->sa_family == AF_INET6) {
            inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(a->ifa_addr)->sin6_addr,
                      printed, sizeof printed);
        } else {
            continue;
        }
        addresses.emplace_back(printed);
    }
    freeifaddrs(list);
    return addresses;
}

// Takes the first match in the order of the interfaces; IPv4 entries drop out because they do not
// parse as IPv6.
std::optional<std::string> GlobalIpv6Address() {
    for (const std::string& a : OwnAddresses()) {
        in6_addr parsed{};
        if (inet_pton(AF_INET6, a.c_str(), &parsed) != 1) continue;
        // The mask keeps the top three bits: 2001:... starts with 0x20, which passes, while fe80::
        // and fd00:: both give 0xe0.
        if ((parsed.s6_addr[0] & 0xe0) == 0x20) return a;  // 2000::/3, global unicast
    }
    return std::nullopt;
}

std::string LocalAddressTowards(const std::string& address) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(9);
    if (inet_pton(AF_INET, address.c_str(), &to.sin_addr) != 1) return {};
    const Descriptor s(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    // Connecting a UDP socket sends nothing; it makes the kernel choose the route and source
    // address, which getsockname then reads. Without a route to the address the result is empty.
    if (!s.valid() || connect(s.get(), reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) return {};
    sockaddr_in local{};
    socklen_t length = sizeof local;
    if (getsockname(s.get(), reinterpret_cast<sockaddr*>(&local), &length) != 0) return {};
    char printed[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &local.sin_addr, printed, sizeof printed);
    return printed;
}

// A snapshot: a change of network afterwards shows only in a new call.
std::optional<Trust> CurrentTrust(int gamePort) {
    const std::optional<Route> route = DefaultGateway();
    if (!route) return {};
    Trust trust{route->gateway, OwnAddresses(), gamePort};
    // A gateway that is this machine itself is no router to ask.
    if (std::find(trust.ownAddresses.begin(), trust.ownAddresses.end(), trust.gateway) !=
        trust.ownAddresses.end())
        return {};
    return trust;
}

}  // namespace parlino::portmap
