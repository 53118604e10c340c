// SPDX-License-Identifier: GPL-3.0-or-later
#include "portmap/outcome.h"

namespace parlino::portmap {

// Turns the status into one sentence for the player, adding the detail or address in brackets only
// when there is one, so an empty field leaves no stray punctuation.
std::string Outcome::Text() const {
    const std::string port = std::to_string(externalPort);
    const std::string not_reachable = "Not reachable from the internet: ";
    switch (status) {
        case Status::Mapped:
            // The square brackets keep the colons of the IPv6 address apart from the one before
            // the port, which is the same number for both addresses.
            return std::string("Reachable from the internet ") + (again ? "again " : "") + "at " +
                   externalAddress + ":" + port +
                   (pinholeAddress.empty() ? "" : " and [" + pinholeAddress + "]:" + port);
        case Status::NoRouter:
            return not_reachable + "no router answered";
        case Status::Conflict:
            return not_reachable + "the router refused: port " + port +
                   " already mapped to another machine" +
                   (detail.empty() ? "" : " (" + detail + ")");
        case Status::Refused:
            return not_reachable + "the router refused to open port " + port +
                   (detail.empty() ? "" : " (" + detail + ")");
        case Status::NoPublicAddress:
            return not_reachable + "the router has no internet address of its own" +
                   (externalAddress.empty() ? "" : " (" + externalAddress + ")") +
                   "; another router or the provider stands in front of it";
        case Status::Lost:
            return "No longer reachable from the internet: the router dropped the mapping of "
                   "port " +
                   port + (detail.empty() ? "" : " (" + detail + ")");
        case Status::Removed:
            return "Port " + port + " closed on the router again";
    }
    // Each enumerator returns above, so this is reached only by a value outside the enum, and the
    // function still returns a string then.
    return not_reachable + "no router answered";
}

}  // namespace parlino::portmap
