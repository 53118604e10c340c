// A router that speaks NAT-PMP, through libnatpmp. Each request waits at most the given time.
#pragma once

#include <memory>

#include "portmap/gateway.h"

namespace parlino::portmap {

// The default gateway, when it answers a NAT-PMP address request within the time.
std::unique_ptr<Gateway> DiscoverNatPmp(int timeoutMs);

}  // namespace parlino::portmap
