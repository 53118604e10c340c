// A UPnP Internet Gateway Device, found and spoken to through miniupnpc.
#pragma once

#include <memory>

#include "portmap/gateway.h"

namespace parlino::portmap {

// The first valid gateway that answers the discovery within the time, or none.
std::unique_ptr<Gateway> DiscoverUpnp(int timeoutMs);

}  // namespace parlino::portmap
