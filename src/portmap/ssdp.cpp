// SPDX-License-Identifier: GPL-3.0-or-later
#include "portmap/ssdp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>

namespace parlino::portmap {

namespace {

// Each round of Send asks for both, in separate datagrams; answers to either are treated alike by
// Next.
const char* const kTargets[] = {"urn:schemas-upnp-org:device:InternetGatewayDevice:1",
                                "upnp:rootdevice"};

}  // namespace

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        // The casts are needed because tolower is undefined for a negative char, and datagrams may
        // hold any byte.
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    }
    return true;
}

// The first line with the name wins. The value may be empty, and it is a view into the datagram,
// so it must be copied to outlive the buffer.
std::optional<std::string_view> SsdpHeader(std::string_view datagram, std::string_view name) {
    while (!datagram.empty()) {
        const std::size_t eol = datagram.find('\n');
        std::string_view line = datagram.substr(0, eol);
        datagram.remove_prefix(eol == std::string_view::npos ? datagram.size() : eol + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // The length check comes first, as it keeps the index within the line. The colon must
        // follow the name directly: "nt" does not match "NTS: ssdp:alive", but "nts" does and
        // yields "ssdp:alive".
        if (line.size() <= name.size() || line[name.size()] != ':' || !StartsWithNoCase(line, name))
            continue;
        line.remove_prefix(name.size() + 1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
        return line;
    }
    return {};
}

// The status line sets an answer apart from the searches and NOTIFY datagrams that use the same
// header format.
std::optional<std::string> ParseSsdpLocation(std::string_view datagram) {
    if (!StartsWithNoCase(datagram, "HTTP/1.1 200") && !StartsWithNoCase(datagram, "HTTP/1.0 200"))
        return {};
    const std::optional<std::string_view> location = SsdpHeader(datagram, "location");
    if (!location || location->empty() || location->size() > 512) return {};
    return std::string(*location);
}

// The parameter is moved from by the first initialiser, so everything after it has to use
// gateway_.
SsdpSearch::SsdpSearch(std::string gateway)
    : gateway_(std::move(gateway)),
      socket_(socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)),
      nextSend_(Clock::now()) {
    if (!socket_.valid()) return;
    const std::string local = LocalAddressTowards(gateway_);
    in_addr interface {};
    // Picks the interface for the multicast copies, so that on a machine with several networks
    // they leave on the gateway's side. Without a usable local address the system chooses.
    if (inet_pton(AF_INET, local.c_str(), &interface) == 1)
        setsockopt(socket_.get(), IPPROTO_IP, IP_MULTICAST_IF, &interface, sizeof interface);
    // Applies to the multicast copies only; the one sent straight to the gateway keeps the normal
    // limit.
    const int ttl = 2;
    setsockopt(socket_.get(), IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl);
    Send();
}

void SsdpSearch::Send() {
    // To the group and to the gateway itself: some routers answer only one of the two. Sent
    // three times at most (datagrams get lost on a busy LAN).
    ++sends_;
    // The count is already raised, so the waits grow: while Next keeps waiting, the rounds go out
    // at about 0, 400 and 1200 ms.
    nextSend_ = Clock::now() + std::chrono::milliseconds(400 * sends_);
    for (const char* to : {kSsdpGroup, gateway_.c_str()}) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(kSsdpPort);
        if (inet_pton(AF_INET, to, &address.sin_addr) != 1) continue;
        for (const char* target : kTargets) {
            // HOST names the group even in the copy sent to the gateway's own address. The result
            // of sendto is not looked at; a later round makes up for a lost datagram.
            const std::string search = std::string("M-SEARCH * HTTP/1.1\r\nHOST: ") + kSsdpGroup +
                                       ":1900\r\nMAN: \"ssdp:discover\"\r\nMX: 1\r\nST: " + target +
                                       "\r\n\r\n";
            sendto(socket_.get(), search.data(), search.size(), 0,
                   reinterpret_cast<sockaddr*>(&address), sizeof address);
        }
    }
}

// Repeats are sent only from within this call, so a caller that stops asking also stops the
// search. Without a socket it returns at once instead of waiting.
std::optional<std::string> SsdpSearch::Next(Deadline deadline) {
    if (!socket_.valid()) return {};
    // A flood of answers costs reading them until the deadline, no more.
    for (;;) {
        // Wakes for the next round or the deadline, whichever is earlier; after the third round
        // only the deadline is left.
        const Deadline wait = sends_ < 3 ? std::min(deadline, nextSend_) : deadline;
        if (!WaitReadable(socket_.get(), wait)) {
            if (Clock::now() >= deadline) return {};
            if (sends_ < 3 && Clock::now() >= nextSend_) Send();
            continue;
        }
        char datagram[2048];
        sockaddr_in from{};
        socklen_t length = sizeof from;
        const ssize_t n = recvfrom(socket_.get(), datagram, sizeof datagram, 0,
                                   reinterpret_cast<sockaddr*>(&from), &length);
        // An empty datagram or a failed read is no answer; the wait goes on.
        if (n <= 0) continue;
        char sender[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &from.sin_addr, sender, sizeof sender);
        // Compared as text, so gateway_ must be in the dotted form that inet_ntop prints.
        if (sender != gateway_) continue;
        const std::optional<std::string> location =
            ParseSsdpLocation(std::string_view(datagram, static_cast<std::size_t>(n)));
        // Two targets, two destinations and up to three rounds bring the same URL several times.
        // The set lives as long as the search, so a URL stays known across calls.
        if (!location || !seen_.insert(*location).second) continue;
        return location;
    }
}

}  // namespace parlino::portmap
