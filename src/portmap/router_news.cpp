// SPDX-License-Identifier: GPL-3.0-or-later
#include "portmap/router_news.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <charconv>

#include "portmap/natpmp.h"
#include "portmap/ssdp.h"

namespace parlino::portmap {

namespace {

constexpr const char* kNatPmpGroup = "224.0.0.1";
constexpr int kNatPmpAnnouncementPort = 5350;

// A socket that hears the group's datagrams to the port on the interface of the local
// address, beside any other program that listens there too; an invalid one when it cannot.
Descriptor JoinGroup(const char* group, int port, const std::string& local) {
    Descriptor s(socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!s.valid()) return s;
    const int on = 1;
    setsockopt(s.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    ip_mreq membership{};
    // Bound to the group's address: only datagrams sent to the group arrive.
    if (inet_pton(AF_INET, group, &address.sin_addr) != 1 ||
        inet_pton(AF_INET, local.c_str(), &membership.imr_interface) != 1 ||
        bind(s.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return Descriptor();
    membership.imr_multiaddr = address.sin_addr;
    // All hosts (224.0.0.1) belong to their group already; joining may then fail harmlessly.
    if (setsockopt(s.get(), IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof membership) != 0 &&
        std::string_view(group) != kNatPmpGroup)
        return Descriptor();
    return s;
}

}  // namespace

std::optional<SsdpNotice> ParseSsdpNotice(std::string_view datagram) {
    if (!StartsWithNoCase(datagram, "NOTIFY * HTTP/1.")) return {};
    const std::optional<std::string_view> nts = SsdpHeader(datagram, "nts");
    if (!nts) return {};
    SsdpNotice notice;
    if (*nts == "ssdp:byebye")
        notice.goodbye = true;
    else if (*nts != "ssdp:alive")
        return {};
    if (const std::optional<std::string_view> id = SsdpHeader(datagram, "bootid.upnp.org")) {
        std::uint32_t value = 0;
        const auto [end, error] = std::from_chars(id->data(), id->data() + id->size(), value);
        if (error == std::errc() && end == id->data() + id->size()) notice.bootId = value;
    }
    return notice;
}

bool NatPmpEpoch::Lost(std::uint32_t seconds, Deadline at) {
    bool lost = false;
    if (seconds_) {
        // The router's clock may run slow by an eighth, and each value is rounded: two
        // seconds of slack.
        const auto passed = std::chrono::duration_cast<std::chrono::milliseconds>(at - at_);
        const long long expectedMs = *seconds_ * 1000LL + passed.count() * 7 / 8;
        lost = seconds * 1000LL + 2000 < expectedMs;
    }
    seconds_ = seconds;
    at_ = at;
    return lost;
}

void RouterNews::Listen(Descriptor socket, Kind kind) {
    if (socket.valid()) listening_.emplace_back(std::move(socket), kind);
}

std::vector<int> RouterNews::Sockets() const {
    std::vector<int> sockets;
    for (const auto& [socket, kind] : listening_) sockets.push_back(socket.get());
    return sockets;
}

bool RouterNews::Take(int socket) {
    const auto it = std::find_if(listening_.begin(), listening_.end(),
                                 [socket](const auto& l) { return l.first.get() == socket; });
    if (it == listening_.end()) return false;
    bool news = false;
    // A router repeats its notices, many at once: all that wait are read, and count once.
    for (int read = 0; read < 64; ++read) {
        char datagram[2048];
        sockaddr_in from{};
        socklen_t length = sizeof from;
        const ssize_t n = recvfrom(socket, datagram, sizeof datagram, MSG_DONTWAIT,
                                   reinterpret_cast<sockaddr*>(&from), &length);
        if (n < 0) break;
        char sender[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &from.sin_addr, sender, sizeof sender);
        if (sender != router_) continue;
        if (Hear(it->second, std::string_view(datagram, static_cast<std::size_t>(n)), Clock::now()))
            news = true;
    }
    return news;
}

bool RouterNews::Hear(Kind kind, std::string_view datagram, Deadline at) {
    if (kind == Kind::NatPmp) {
        const std::optional<NatPmpAddress> a = ParseNatPmpAddress(datagram);
        if (!a) return false;
        // The first announcement seen is news too: it comes after a restart or a new address.
        const bool restarted = epoch_.Lost(a->epoch, at);
        const bool moved = a->address != announced_;
        announced_ = a->address;
        return restarted || moved;
    }
    const std::optional<SsdpNotice> notice = ParseSsdpNotice(datagram);
    if (!notice) return false;
    if (notice->goodbye) {
        const bool news = !away_;
        away_ = true;
        return news;
    }
    const bool news =
        away_ || !noticed_ || (notice->bootId && bootId_ && *notice->bootId != *bootId_);
    noticed_ = true;
    away_ = false;
    if (notice->bootId) bootId_ = notice->bootId;
    return news;
}

std::unique_ptr<RouterNews> ListenForRouterNews(const std::string& router,
                                                const std::string& local) {
    if (router.empty()) return nullptr;
    auto news = std::make_unique<RouterNews>(router);
    news->Listen(JoinGroup(kSsdpGroup, kSsdpPort, local), RouterNews::Kind::Ssdp);
    news->Listen(JoinGroup(kNatPmpGroup, kNatPmpAnnouncementPort, local), RouterNews::Kind::NatPmp);
    if (news->Sockets().empty()) return nullptr;
    return news;
}

}  // namespace parlino::portmap
