// SPDX-License-Identifier: GPL-3.0-or-later
// What a router announces on the LAN by itself that may mean the mapping is gone, so it is
// checked at once rather than at the next renewal: a UPnP router saying goodbye or coming up
// with a new boot id, a NAT-PMP router announcing its address after a restart (its epoch went
// back, RFC 6886 3.6) or a new address. Only the default gateway's datagrams count.
//
// A failed attempt to connect from the internet is no such news: when the router has lost the
// mapping, the friend's connection never reaches this machine, and one that reaches it shows
// the mapping works.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "portmap/bounded_io.h"

namespace parlino::portmap {

// A UPnP device's NOTIFY: going (ssdp:byebye) or there (ssdp:alive), and its boot id if it
// gives one; none for anything else (a search, an answer, an update).
struct SsdpNotice {
    bool goodbye = false;
    std::optional<std::uint32_t> bootId;
};
std::optional<SsdpNotice> ParseSsdpNotice(std::string_view datagram);

// The seconds since the start of a NAT-PMP router's epoch, as its replies and announcements
// give them: a value below what the time passed since the last one allows means the router
// lost its mappings.
class NatPmpEpoch {
public:
    // Takes the epoch of a reply received at the time; true when the router lost its state
    // since the last one (never for the first).
    bool Lost(std::uint32_t seconds, Deadline at);

private:
    std::optional<std::uint32_t> seconds_;
    Deadline at_{};
};

class RouterNews {
public:
    enum class Kind { Ssdp, NatPmp };
    explicit RouterNews(std::string router) : router_(std::move(router)) {}
    // Listens on the socket (bound and joined to its group by the caller) for news of this kind.
    void Listen(Descriptor socket, Kind kind);
    const std::string& Router() const { return router_; }
    std::vector<int> Sockets() const;
    // Reads all that waits on the socket; true when something from the router says the
    // mapping may be gone. Datagrams from any other address are dropped.
    bool Take(int socket);
    // Whether this datagram of the router's, received at the time, says the mapping may be
    // gone: a goodbye (the first of a row), the first notice or announcement seen, a notice
    // after a goodbye or with another boot id, an announcement of another address or of an
    // epoch that went back.
    bool Hear(Kind kind, std::string_view datagram, Deadline at);

private:
    std::string router_;
    std::vector<std::pair<Descriptor, Kind>> listening_;
    bool noticed_ = false;  // a NOTIFY of the router's seen
    std::optional<std::uint32_t> bootId_;
    bool away_ = false;  // said goodbye and not yet back
    NatPmpEpoch epoch_;
    std::string announced_;  // the address in NAT-PMP's last announcement
};

// Listens for the router's SSDP notifications (239.255.255.250:1900) and NAT-PMP's
// announcements (224.0.0.1:5350) on the interface of the local address; none when neither
// socket can be had (another program holding the port without sharing it).
std::unique_ptr<RouterNews> ListenForRouterNews(const std::string& router,
                                                const std::string& local);

}  // namespace parlino::portmap
