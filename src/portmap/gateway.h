// One router that answered, as the mapping code needs it: UPnP and NAT-PMP behind one face,
// so the rules about reusing and refusing mappings are written once and tested with a fake.
#pragma once

#include <optional>
#include <string>

namespace parlino::portmap {

// A TCP mapping the router holds for an external port.
struct Existing {
    std::string internalClient;
    int internalPort = 0;
    std::string description;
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
    // This machine's address as the router sees it.
    virtual std::string LocalAddress() const = 0;
    virtual std::optional<std::string> ExternalAddress() = 0;
    // The mapping that holds the external port now, where the protocol can ask.
    virtual std::optional<Existing> Find(int externalPort) = 0;
    virtual Reply Add(int externalPort, int internalPort, int leaseSeconds) = 0;
    virtual void Remove(int externalPort, int internalPort) = 0;
};

}  // namespace parlino::portmap
