// SPDX-License-Identifier: GPL-3.0-or-later
// One router that answered, as the mapping code needs it: UPnP and NAT-PMP behind one face,
// so the rules about reusing and refusing mappings are written once and tested with a fake.
#pragma once

#include <optional>
#include <string>

#include "portmap/bounded_io.h"

namespace parlino::portmap {

// A TCP mapping the router holds for an external port.
struct Existing {
    std::string internalClient;
    int internalPort = 0;
    std::string description;
    int leaseSeconds = 0;  // 0: until removed, as a mapping made by hand is
};

struct Reply {
    bool ok = false;
    int code = 0;          // the router's error code when not ok
    std::string text;      // and its meaning in words
    int externalPort = 0;  // the port the router gave (NAT-PMP may pick another)
    int leaseSeconds = 0;  // the lease the router granted; 0: until removed
};

// The name every mapping of ours carries on the router, so a later run knows it may take it over.
constexpr const char* kDescription = "Parlino";

// The code the UPnP router gives when it keeps only mappings without a lease.
constexpr int kOnlyPermanentLeases = 725;
// The code for "that external port is mapped to someone else".
constexpr int kConflictInMappingEntry = 718;

class Gateway {
public:
    virtual ~Gateway() = default;
    virtual std::string Method() const = 0;
    // The router's address on the LAN; empty where unknown.
    virtual std::string RouterAddress() const { return {}; }
    // This machine's address as the router sees it.
    virtual std::string LocalAddress() const = 0;
    virtual std::optional<std::string> ExternalAddress() = 0;
    // The mapping that holds the external port now, where the protocol can ask.
    virtual std::optional<Existing> Find(int externalPort) = 0;
    // Whether Find can tell: then no mapping found means there is none.
    virtual bool Lists() const { return Method() == "UPnP"; }
    virtual Reply Add(int externalPort, int internalPort, int leaseSeconds) = 0;
    virtual void Remove(int externalPort, int internalPort) = 0;

    // The time every request from now on must be answered by.
    virtual void Limit(Deadline deadline) { (void)deadline; }

    // An IPv6 firewall pinhole letting the internet reach the port of this machine's global
    // IPv6 address, where the router can open one; its id, or none.
    virtual std::optional<int> OpenPinhole(const std::string& address, int port, int leaseSeconds) {
        (void)address, (void)port, (void)leaseSeconds;
        return std::nullopt;
    }
    virtual bool RenewPinhole(int id, int leaseSeconds) {
        (void)id, (void)leaseSeconds;
        return false;
    }
    virtual void ClosePinhole(int id) { (void)id; }
};

}  // namespace parlino::portmap
