// SPDX-License-Identifier: GPL-3.0-or-later
#include "portmap/natpmp_gateway.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>

#include "portmap/natpmp.h"

namespace parlino::portmap {

namespace {

// A reply to a mapping request with a lifetime of 0 grants nothing.
constexpr int kNoLifetime = -2;
// Result codes are read from 16 bits, 0 to 65535, so the negative codes cannot collide with a
// router's own; the mapping rules also print a negative code's text without a number.
constexpr int kNoAnswer = -1;

std::string Meaning(int code) {
    switch (code) {
        case 1:
            return "unsupported version";
        case 2:
            return "not authorised";
        case kNatPmpNetworkFailure:
            return "the router's own network is down";
        case 4:
            return "the router has no room for more mappings";
        case 5:
            return "unsupported request";
        case kNoLifetime:
            return "it granted no time";
        case kNoAnswer:
            return "no answer";
        default:
            return "NAT-PMP failure";
    }
}

// One connected UDP socket serves all requests, one at a time through Exchange. The constructor
// connects it, Ask then learns the external address, and only a gateway that passed Ask is handed
// out by DiscoverNatPmp, so the later calls can count on a connected socket.
class NatPmpGateway : public Gateway {
public:
    NatPmpGateway(const std::string& gateway, int timeoutMs)
        : socket_(socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)),
          timeout_(timeoutMs),
          router_(gateway) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(kNatPmpPort);
        // Connected: the kernel passes on only datagrams from the gateway's port 5351.
        connected_ = socket_.valid() && inet_pton(AF_INET, gateway.c_str(), &to.sin_addr) == 1 &&
                     connect(socket_.get(), reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
        // Connecting made the kernel choose the local address it uses towards this router; it is
        // read back here.
        sockaddr_in local{};
        socklen_t length = sizeof local;
        if (connected_ &&
            getsockname(socket_.get(), reinterpret_cast<sockaddr*>(&local), &length) == 0) {
            char printed[INET_ADDRSTRLEN] = {};
            inet_ntop(AF_INET, &local.sin_addr, printed, sizeof printed);
            local_ = printed;
        }
    }

    // Asks the gateway for its address; false when it gives no usable answer in time.
    bool Ask() {
        if (!connected_) return false;
        std::optional<NatPmpAddress> reply;
        const auto request = NatPmpAddressRequest();
        Exchange(request.data(), request.size(), [&](std::string_view d) {
            // A datagram that does not parse leaves reply empty and returns false, so Exchange
            // goes on waiting for a proper one.
            reply = ParseNatPmpAddress(d);
            return reply.has_value();
        });
        if (!reply) return false;
        if (reply->result == kNatPmpNetworkFailure)
            reply->address = "0.0.0.0";
        else if (reply->result != 0)
            return false;
        external_ = reply->address;
        return true;
    }

    std::string Method() const override { return "NAT-PMP"; }
    std::string RouterAddress() const override { return router_; }
    std::string LocalAddress() const override { return local_; }
    // The address learnt by Ask; no new request is sent.
    std::optional<std::string> ExternalAddress() override { return external_; }
    // NAT-PMP has no way to ask who holds a port; a taken port comes back as another port.
    std::optional<Existing> Find(int) override { return std::nullopt; }
    void Limit(Deadline deadline) override { deadline_ = deadline; }

    Reply Add(int externalPort, int internalPort, int leaseSeconds) override {
        std::optional<NatPmpMapping> reply;
        // The message takes the internal port first, the other way round from Add.
        const auto request = NatPmpMapRequest(internalPort, externalPort, leaseSeconds);
        Exchange(request.data(), request.size(), [&](std::string_view d) {
            reply = ParseNatPmpMapping(d, internalPort);
            return reply.has_value();
        });
        Reply r;
        r.code = !reply ? kNoAnswer : reply->result;
        // The code is 0 only when a reply came, so reply may be read here.
        if (r.code == 0 && reply->lifetime == 0) r.code = kNoLifetime;
        r.ok = r.code == 0;
        if (!r.ok) {
            r.text = Meaning(r.code);
            return r;
        }
        r.externalPort = reply->externalPort;
        r.leaseSeconds = reply->lifetime;
        return r;
    }

    void Remove(int, int internalPort) override {
        // The router finds the mapping by its internal port, which is why the external one passed
        // in is ignored.
        const auto request = NatPmpMapRequest(internalPort, 0, 0);
        Exchange(request.data(), request.size(), [&](std::string_view d) {
            return ParseNatPmpMapping(d, internalPort).has_value();
        });
    }

private:
    // Sends the request and resends it (250 ms, then twice as long each time) until `take`
    // accepts a reply or the deadline passes. Replies left from earlier requests are dropped
    // first, so an old answer is never taken for the new one.
    template <typename Take>
    void Exchange(const std::uint8_t* request, std::size_t size, Take take) {
        // Until Limit is called deadline_ is the clock's epoch, long past, so Ask gets the
        // discovery timeout. A limit that has already passed falls back to the same timeout, so a
        // request still gets its chance.
        const Deadline deadline = deadline_ > Clock::now()
                                      ? deadline_
                                      : Clock::now() + std::chrono::milliseconds(timeout_);
        // Larger than the 12 and 16 bytes of the replies accepted, so an oversized datagram, cut
        // to 64 bytes, still fails their exact size check.
        char datagram[64];
        while (recv(socket_.get(), datagram, sizeof datagram, 0) >= 0) {
        }
        auto wait = std::chrono::milliseconds(250);
        while (Clock::now() < deadline) {
            send(socket_.get(), request, size, 0);
            // With 2000 ms to go, requests leave at about 0, 250, 750 and 1750 ms, and the last
            // wait is cut short at the deadline.
            const Deadline resend = std::min(deadline, Clock::now() + wait);
            wait *= 2;
            while (WaitReadable(socket_.get(), resend)) {
                const ssize_t n = recv(socket_.get(), datagram, sizeof datagram, 0);
                // A readable socket can still yield an error, such as a refused port reported back
                // on a connected socket; the wait goes on and the request is resent in turn.
                if (n < 0) continue;
                if (take(std::string_view(datagram, static_cast<std::size_t>(n)))) return;
            }
        }
    }

    // Declared in the order the constructor fills them; the socket must exist before connected_ is
    // worked out in its body.
    Descriptor socket_;
    int timeout_;
    std::string router_;
    bool connected_ = false;
    Deadline deadline_{};
    std::string external_;
    std::string local_;
};

}  // namespace

std::unique_ptr<Gateway> DiscoverNatPmp(const Trust& trust, int timeoutMs) {
    auto gateway = std::make_unique<NatPmpGateway>(trust.gateway, timeoutMs);
    // Dropping the gateway here also covers an address that did not parse or a socket that failed
    // to connect.
    if (!gateway->Ask()) return nullptr;
    return gateway;
}

}  // namespace parlino::portmap
