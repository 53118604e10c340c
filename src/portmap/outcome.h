// SPDX-License-Identifier: GPL-3.0-or-later
// What asking the router to open the game port came to, as a value and as words a player reads.
#pragma once

#include <string>

namespace parlino::portmap {

enum class Status {
    Mapped,           // the router forwards the port to this machine
    NoRouter,         // no router answered, by UPnP or by NAT-PMP
    Conflict,         // the port is forwarded to another machine already; left alone
    Refused,          // the router answered but would not add the mapping
    NoPublicAddress,  // the router itself sits behind another router or the provider's NAT
    Lost,             // a mapping that was there is gone or could not be renewed
    Removed,          // the mapping was taken away again
};

struct Outcome {
    Status status = Status::NoRouter;
    std::string method;           // "UPnP" or "NAT-PMP"; empty when no router answered
    std::string externalAddress;  // the router's internet address, where known
    int externalPort = 0;
    std::string detail;  // the router's reason in our words, or the other machine's address
    bool again = false;  // Mapped after it was Lost
    // This machine's global IPv6 address, when the router opened a pinhole to the port on it.
    std::string pinholeAddress;

    // One line for the player: "Reachable from the internet at A.B.C.D:8895", or why not.
    // Of the router's answers it holds only addresses and ports that were checked as such.
    std::string Text() const;
};

}  // namespace parlino::portmap
