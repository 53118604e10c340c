// SPDX-License-Identifier: GPL-3.0-or-later
// A router that speaks NAT-PMP, over a UDP socket connected to the default gateway (the only
// host whose answers NAT-PMP allows). Each request is resent on the protocol's schedule until
// a matching reply comes or its deadline passes.
#pragma once

#include <memory>

#include "portmap/gateway.h"
#include "portmap/trust.h"

namespace parlino::portmap {

// The default gateway, when it answers an address request within the time (also with "no
// address of its own").
std::unique_ptr<Gateway> DiscoverNatPmp(const Trust& trust, int timeoutMs);

}  // namespace parlino::portmap
