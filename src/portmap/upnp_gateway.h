// SPDX-License-Identifier: GPL-3.0-or-later
// A UPnP Internet Gateway Device: found by the SSDP search, its description fetched and its
// WAN connection service spoken to in SOAP, all over the bounded HTTP client and only at the
// default gateway's address.
#pragma once

#include <memory>

#include "portmap/gateway.h"
#include "portmap/trust.h"

namespace parlino::portmap {

// At most this many device descriptions are fetched for one search.
constexpr int kMaxDescriptions = 3;

// The gateway device that answers the search within the time, or none.
std::unique_ptr<Gateway> DiscoverUpnp(const Trust& trust, int timeoutMs);

}  // namespace parlino::portmap
