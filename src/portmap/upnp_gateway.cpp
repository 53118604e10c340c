#include "portmap/upnp_gateway.h"

#include <miniupnpc/miniupnpc.h>
#include <miniupnpc/upnpcommands.h>
#include <miniupnpc/upnperrors.h>

#include <cstdlib>
#include <string>

namespace parlino::portmap {

namespace {

class UpnpGateway : public Gateway {
public:
    UpnpGateway() = default;
    UpnpGateway(const UpnpGateway&) = delete;
    UpnpGateway& operator=(const UpnpGateway&) = delete;
    ~UpnpGateway() override { FreeUPNPUrls(&urls_); }

    // Picks the gateway from what the discovery found; false when none is an IGD. The
    // destructor frees what the library allocated either way.
    bool Choose(UPNPDev* devices) {
#if MINIUPNPC_API_VERSION >= 18
        // 1: connected; 2: connected, with a private outside address; 3: not connected, which
        // Open reports in its own words. 4: some other UPnP device.
        char wan[64] = {};
        const int found =
            UPNP_GetValidIGD(devices, &urls_, &data_, lan_, sizeof lan_, wan, sizeof wan);
        const bool gateway = found >= 1 && found <= 3;
#else
        // 1: connected; 2: an IGD that says it is not connected or has a private address,
        // which Open reports in its own words. 3: some other UPnP device.
        const int found = UPNP_GetValidIGD(devices, &urls_, &data_, lan_, sizeof lan_);
        const bool gateway = found == 1 || found == 2;
#endif
        return gateway;
    }

    std::string Method() const override {
        return "UPnP";
    }
    std::string LocalAddress() const override {
        return lan_;
    }

    std::optional<std::string> ExternalAddress() override {
        char address[64] = {};
        if (UPNP_GetExternalIPAddress(urls_.controlURL, data_.first.servicetype, address) != 0)
            return std::nullopt;
        return std::string(address);
    }

    std::optional<Existing> Find(int externalPort) override {
        const std::string port = std::to_string(externalPort);
        char client[64] = {}, internalPort[16] = {}, description[128] = {}, enabled[8] = {},
             lease[32] = {};
        if (UPNP_GetSpecificPortMappingEntry(urls_.controlURL, data_.first.servicetype,
                                             port.c_str(), "TCP", nullptr, client, internalPort,
                                             description, enabled, lease) != 0)
            return std::nullopt;
        return Existing{client, std::atoi(internalPort), description};
    }

    Reply Add(int externalPort, int internalPort, int leaseSeconds) override {
        const std::string ext = std::to_string(externalPort);
        const std::string in = std::to_string(internalPort);
        const std::string lease = std::to_string(leaseSeconds);
        Reply r;
        r.code = UPNP_AddPortMapping(urls_.controlURL, data_.first.servicetype, ext.c_str(),
                                     in.c_str(), lan_, kDescription, "TCP", nullptr, lease.c_str());
        r.ok = r.code == 0;
        if (!r.ok) {
            const char* text = strupnperror(r.code);
            r.text = text ? text : "";
        }
        r.externalPort = externalPort;
        r.leaseSeconds = leaseSeconds;
        return r;
    }

    void Remove(int externalPort, int) override {
        const std::string ext = std::to_string(externalPort);
        UPNP_DeletePortMapping(urls_.controlURL, data_.first.servicetype, ext.c_str(), "TCP",
                               nullptr);
    }

private:
    UPNPUrls urls_{};
    IGDdatas data_{};
    char lan_[64] = {};
};

}  // namespace

std::unique_ptr<Gateway> DiscoverUpnp(int timeoutMs) {
    // The library waits the whole delay for each type it searches, one after the other, so the
    // time is shared: gateways first (a version 2 gateway answers a version 1 search too),
    // then any root device, for routers that answer nothing else. It waits 1 s a type at least.
    static const char* const kTypes[] = {"urn:schemas-upnp-org:device:InternetGatewayDevice:1",
                                         "upnp:rootdevice", nullptr};
    int error = 0;
    UPNPDev* devices = upnpDiscoverDevices(kTypes, timeoutMs / 2, nullptr, nullptr,
                                           UPNP_LOCAL_PORT_ANY, 0, 2, &error, 0);
    if (!devices) return nullptr;
    auto gateway = std::make_unique<UpnpGateway>();
    const bool chosen = gateway->Choose(devices);
    freeUPNPDevlist(devices);
    if (!chosen) return nullptr;
    return gateway;
}

}  // namespace parlino::portmap
