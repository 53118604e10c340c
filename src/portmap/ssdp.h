// SPDX-License-Identifier: GPL-3.0-or-later
// The UPnP search (SSDP): asks the LAN for an Internet Gateway Device and hands out the
// description URLs that the default gateway itself answers with. Answers from any other host
// are dropped; each URL comes once.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "portmap/bounded_io.h"
#include "portmap/trust.h"

namespace parlino::portmap {

constexpr const char* kSsdpGroup = "239.255.255.250";
constexpr int kSsdpPort = 1900;

// The value of a header of an SSDP datagram (the name in any case, the value trimmed), or none.
std::optional<std::string_view> SsdpHeader(std::string_view datagram, std::string_view name);
// Whether the text starts with the prefix, in any case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

// The LOCATION of a search answer ("HTTP/1.1 200 OK" and its headers), none when it is not one.
std::optional<std::string> ParseSsdpLocation(std::string_view datagram);

class SsdpSearch {
public:
    // Sends the search; the socket is bound to the interface's address towards the gateway.
    explicit SsdpSearch(std::string gateway);
    // The next description URL the gateway answered with that is new, or none when nothing
    // more arrives before the deadline. The search is sent again now and then while waiting.
    std::optional<std::string> Next(Deadline deadline);

private:
    void Send();

    std::string gateway_;
    Descriptor socket_;
    std::set<std::string> seen_;
    Deadline nextSend_;
    int sends_ = 0;
};

}  // namespace parlino::portmap
