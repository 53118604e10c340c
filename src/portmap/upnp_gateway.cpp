// SPDX-License-Identifier: GPL-3.0-or-later
#include "portmap/upnp_gateway.h"

#include <arpa/inet.h>

#include <algorithm>
#include <charconv>
#include <string>

#include "portmap/http_client.h"
#include "portmap/soap.h"
#include "portmap/ssdp.h"

namespace parlino::portmap {

namespace {

// Finds the router by an SSDP search, reads its device description and turns it into a Gateway
// whose operations are SOAP requests over HTTP. DiscoverUpnp fetches a description only from a URL
// that MayFollow accepts, and FromDescription puts the control URLs through the same check before
// it builds an UpnpGateway. From then on the operations go through Call, which settles the
// deadline, sends the POST and reduces the outcome to an Answer. Two things last between calls:
// the deadline set by Limit, and the address that OpenPinhole records for later firewall requests.
constexpr const char* kConnectionTypes[] = {"urn:schemas-upnp-org:service:WANIPConnection:2",
                                            "urn:schemas-upnp-org:service:WANIPConnection:1",
                                            "urn:schemas-upnp-org:service:WANPPPConnection:1"};
constexpr const char* kFirewallType = "urn:schemas-upnp-org:service:WANIPv6FirewallControl:1";
// One request when nobody set a deadline for it.
constexpr std::chrono::milliseconds kRequestTime{2000};

// The meaning of the UPnP error codes a router gives for these actions, in our words: the
// router's own description of the fault is never shown.
std::string Meaning(int code) {
    switch (code) {
        case 401:
            return "Invalid Action";
        case 402:
            return "Invalid Args";
        case 501:
            return "Action Failed";
        case 606:
            return "Action not authorized";
        case 714:
            return "NoSuchEntryInArray";
        case 715:
            return "WildCardNotPermittedInSrcIP";
        case 716:
            return "WildCardNotPermittedInExtPort";
        case 718:
            return "ConflictInMappingEntry";
        case 724:
            return "SamePortValuesRequired";
        case 725:
            return "OnlyPermanentLeasesSupported";
        case 726:
            return "RemoteHostOnlySupportsWildcard";
        case 727:
            return "ExternalPortOnlySupportsWildcard";
        case 729:
            return "ConflictWithOtherMechanisms";
        // An unlisted code gives an empty text; Add still hands the number on in its reply.
        default:
            return "";
    }
}

// inet_pton takes only a full dotted quad, so a host name, an empty text or a short form such as
// "10.1" is refused.
bool IsIpv4(const std::string& text) {
    in_addr parsed{};
    return inet_pton(AF_INET, text.c_str(), &parsed) == 1;
}

// The whole text must be a number within the range. from_chars skips no spaces and stops at the
// first other character, so "8080x" fails on the end pointer, and a number too large for an int
// fails on the error code.
std::optional<int> Number(const std::optional<std::string>& text, int low, int high) {
    if (!text) return {};
    int value = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (error != std::errc() || end != text->data() + text->size() || value < low || value > high)
        return {};
    return value;
}

struct Answer {
    bool ok = false;
    int code = 0;  // the UPnP error code, -1 when the router gave no usable answer
    std::string body;
};

class UpnpGateway : public Gateway {
public:
    UpnpGateway(Url control, std::string service, std::optional<Url> firewall, std::string local,
                std::string router, std::string router6)
        : control_(std::move(control)),
          service_(std::move(service)),
          firewall_(std::move(firewall)),
          local_(std::move(local)),
          router_(std::move(router)),
          router6_(std::move(router6)) {}

    std::string Method() const override { return "UPnP"; }
    std::string RouterAddress() const override { return router_; }
    std::string LocalAddress() const override { return local_; }
    // The deadline stays in force for later calls until the next Limit; Call decides what to do
    // once it has passed.
    void Limit(Deadline deadline) override { deadline_ = deadline; }

    std::optional<std::string> ExternalAddress() override {
        const Answer a = Call(control_, service_, "GetExternalIPAddress", {});
        if (!a.ok) return std::nullopt;
        std::optional<std::string> address = XmlText(a.body, "NewExternalIPAddress");
        if (!address || !IsIpv4(*address)) return std::nullopt;
        return address;
    }

    // No value covers several cases alike: the router has no such entry (714), it did not answer,
    // or its entry lacks a valid IPv4 client or port. A caller cannot take it as proof that the
    // port is free.
    std::optional<Existing> Find(int externalPort) override {
        const Answer a = Call(control_, service_, "GetSpecificPortMappingEntry",
                              {{"NewRemoteHost", ""},
                               {"NewExternalPort", std::to_string(externalPort)},
                               {"NewProtocol", "TCP"}});
        if (!a.ok) return std::nullopt;
        const std::optional<std::string> client = XmlText(a.body, "NewInternalClient");
        const std::optional<int> port = Number(XmlText(a.body, "NewInternalPort"), 1, 65535);
        if (!client || !IsIpv4(*client) || !port) return std::nullopt;
        // The description and the lease are optional: a missing description reads as empty, and a
        // missing or malformed lease as 0, without losing the entry.
        Existing e{*client, *port, XmlText(a.body, "NewPortMappingDescription").value_or(""),
                   Number(XmlText(a.body, "NewLeaseDuration"), 0, 1 << 30).value_or(0)};
        return e;
    }

    Reply Add(int externalPort, int internalPort, int leaseSeconds) override {
        const Answer a = Call(control_, service_, "AddPortMapping",
                              {{"NewRemoteHost", ""},
                               {"NewExternalPort", std::to_string(externalPort)},
                               {"NewProtocol", "TCP"},
                               {"NewInternalPort", std::to_string(internalPort)},
                               {"NewInternalClient", local_},
                               {"NewEnabled", "1"},
                               {"NewPortMappingDescription", kDescription},
                               {"NewLeaseDuration", std::to_string(leaseSeconds)}});
        Reply r;
        r.ok = a.ok;
        r.code = a.code;
        // Code -1 also covers a reply that came but held no error code. On success the code is 0,
        // for which Meaning gives an empty text.
        r.text = a.code < 0 ? "no answer" : Meaning(a.code);
        // The port and lease are those asked for, not values read from the router's reply.
        r.externalPort = externalPort;
        r.leaseSeconds = leaseSeconds;
        return r;
    }

    // The router finds the entry by remote host, external port and protocol, so these must stay
    // the same as in Add. The outcome is dropped: a caller that needs to know must ask Find.
    void Remove(int externalPort, int) override {
        Call(control_, service_, "DeletePortMapping",
             {{"NewRemoteHost", ""},
              {"NewExternalPort", std::to_string(externalPort)},
              {"NewProtocol", "TCP"}});
    }

    std::optional<int> OpenPinhole(const std::string& address, int port,
                                   int leaseSeconds) override {
        if (!firewall_) return std::nullopt;
        // Set before the call, because CallFirewall sends from this address. Renewing and closing
        // reuse it, so it has to be the address of the pinhole they name.
        pinholeClient_ = address;
        // The empty host and port 0 let any peer in, and protocol 6 is TCP. A lease of 0 or less
        // is sent as 1 second.
        const Answer a =
            CallFirewall("AddPinhole", {{"RemoteHost", ""},
                                        {"RemotePort", "0"},
                                        {"InternalClient", address},
                                        {"InternalPort", std::to_string(port)},
                                        {"Protocol", "6"},
                                        {"LeaseTime", std::to_string(std::max(leaseSeconds, 1))}});
        if (!a.ok) return std::nullopt;
        return Number(XmlText(a.body, "UniqueID"), 0, 65535);
    }

    bool RenewPinhole(int id, int leaseSeconds) override {
        if (!firewall_) return false;
        // The id is the one OpenPinhole returned. A refusal and a missing answer both come back as
        // false.
        return CallFirewall("UpdatePinhole",
                            {{"UniqueID", std::to_string(id)},
                             {"NewLeaseTime", std::to_string(std::max(leaseSeconds, 1))}})
            .ok;
    }

    void ClosePinhole(int id) override {
        if (firewall_) CallFirewall("DeletePinhole", {{"UniqueID", std::to_string(id)}});
    }

private:
    // A router that keeps each pinhole to the machine that asked (miniupnpd's secure mode)
    // takes the request only from the pinhole's own address, so it goes over IPv6 to the IPv6
    // default gateway, at the firewall's port and path; failing that, to the URL as given.
    Answer CallFirewall(const char* action, const Arguments& arguments) {
        if (!router6_.empty()) {
            // A copy, so that firewall_ keeps its IPv4 host for the second try below.
            Url url = *firewall_;
            url.host = router6_;
            const Answer a = Call(url, kFirewallType, action, arguments, pinholeClient_);
            // Only a missing or unusable answer leads to the second try. A real UPnP error such as
            // 606 is the router's decision and is returned as it is. With no deadline set, each
            // try gets its own 2000 ms, so both together can take about 4 seconds.
            if (a.code != -1) return a;
        }
        return Call(*firewall_, kFirewallType, action, arguments);
    }

    Answer Call(const Url& url, const std::string& service, const char* action,
                const Arguments& arguments, const std::string& source = {}) {
        // A deadline that has already passed does not make the request fail at once: it gets
        // kRequestTime from now instead. This also serves a gateway on which Limit was never
        // called.
        const Deadline deadline =
            deadline_ > Clock::now() ? deadline_ : Clock::now() + kRequestTime;
        const std::string body = SoapEnvelope(action, service, arguments);
        // The header names the same service and action as the envelope, in quotes, as SOAP over
        // UPnP requires.
        const std::string headers = "Content-Type: text/xml; charset=\"utf-8\"\r\nSOAPAction: \"" +
                                    service + "#" + action + "\"\r\n";
        const std::optional<HttpResponse> response =
            HttpExchange(url, "POST", headers, body, deadline, source);
        Answer a;
        if (!response) {
            a.code = -1;
            return a;
        }
        if (response->status == 200) {
            a.ok = true;
            a.body = response->body;
            return a;
        }
        // UPnP reports a refused action with an HTTP error status and a fault in the body. When no
        // code can be read from that body, the answer counts as none at all.
        a.code = SoapErrorCode(response->body).value_or(-1);
        return a;
    }

    Url control_;
    std::string service_;
    std::optional<Url> firewall_;
    std::string local_;
    std::string router_;
    std::string router6_;        // the IPv6 default gateway, where there is one
    std::string pinholeClient_;  // the address the pinhole is for
    Deadline deadline_{};
};

// The gateway a description offers, when its control URLs lead back to the gateway.
std::unique_ptr<Gateway> FromDescription(const Url& location, const std::string& description,
                                         const Trust& trust) {
    // Relative control URLs are resolved against the description's own address unless it names a
    // URLBase. A URLBase that does not parse rejects the whole description. One that does parse
    // needs no check here, because each control URL is checked after it is resolved.
    Url base = location;
    if (const std::optional<std::string> given = XmlText(description, "URLBase")) {
        const std::optional<Url> parsed = ParseUrl(*given);
        if (!parsed) return nullptr;
        base = *parsed;
    }
    const std::vector<Service> services = ParseServices(description);
    // The first service of this type with an acceptable URL wins; one with a bad URL is passed
    // over, and the search goes on to the next of the same type.
    auto control = [&](const char* type) -> std::optional<Url> {
        for (const Service& s : services) {
            if (s.type != type) continue;
            const std::optional<Url> url = ParseUrl(s.controlUrl, &base);
            if (url && MayFollow(*url, trust)) return url;
        }
        return std::nullopt;
    };
    // The order of the list is the order of preference, so WANIPConnection:2 is taken before
    // version 1 when both are offered. The matching type is kept, since the SOAP calls must name
    // it.
    for (const char* type : kConnectionTypes) {
        if (std::optional<Url> url = control(type)) {
            std::string router6;
            if (const std::optional<Route> route6 = DefaultIpv6Gateway()) router6 = route6->gateway;
            // A default route that names one of this machine's own addresses would send the
            // firewall requests back here. With router6 empty, CallFirewall uses only the URL from
            // the description.
            if (std::find(trust.ownAddresses.begin(), trust.ownAddresses.end(), router6) !=
                trust.ownAddresses.end())
                router6.clear();
            // The firewall service may be absent: the gateway still maps IPv4 ports, and its
            // pinhole methods then do nothing.
            return std::make_unique<UpnpGateway>(*url, type, control(kFirewallType),
                                                 LocalAddressTowards(trust.gateway), trust.gateway,
                                                 router6);
        }
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<Gateway> DiscoverUpnp(const Trust& trust, int timeoutMs) {
    const Deadline searchEnd = After(std::chrono::milliseconds(timeoutMs));
    SsdpSearch search(trust.gateway);
    // The count rises only for URLs that are really fetched, so answers that fail to parse or to
    // pass MayFollow do not use up the limit. A failed fetch does count.
    for (int fetched = 0; fetched < kMaxDescriptions;) {
        const std::optional<std::string> location = search.Next(searchEnd);
        if (!location) return nullptr;
        const std::optional<Url> url = ParseUrl(*location);
        if (!url || !MayFollow(*url, trust)) continue;
        ++fetched;
        // A fetch gets 2000 ms, but none runs later than 2000 ms past the search's end. With a
        // search of 3000 ms, a fetch begun at 1000 ends by 3000, and one begun at 3500 ends by
        // 5000, not 5500.
        const Deadline fetchEnd = std::min(After(kRequestTime), searchEnd + kRequestTime);
        const std::optional<HttpResponse> got = HttpExchange(*url, "GET", "", "", fetchEnd);
        if (!got || got->status != 200) continue;
        if (auto gateway = FromDescription(*url, got->body, trust)) return gateway;
    }
    return nullptr;
}

}  // namespace parlino::portmap
