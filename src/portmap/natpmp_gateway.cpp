/*
 * Talks to the default router over NAT-PMP through one libnatpmp handle that lives as long as the
 * gateway object. DiscoverNatPmp creates the object and hands it out only after Ask has opened the
 * handle and received the router's public address, so Add and Remove can rely on an initialised
 * handle. Requests follow one pattern: send, then call Wait, which blocks until the library has a
 * final result or the time is up. Wait's codes are 0 for success, and Add turns the others into
 * words through Meaning.
 */
#include "portmap/natpmp_gateway.h"

#include <arpa/inet.h>
#include <natpmp.h>
#include <sys/select.h>
#include <sys/socket.h>

#include <chrono>

namespace parlino::portmap {

namespace {

using Clock = std::chrono::steady_clock;

// Expects a failure code; Add calls it only when the result is not 0. Running out of time ends as
// NATPMP_TRYAGAIN, so it reads the same as a router without NAT-PMP support: "no answer".
std::string Meaning(int code) {
    switch (code) {
        case NATPMP_ERR_NOTAUTHORIZED:
            return "not authorised";
        case NATPMP_ERR_NETWORKFAILURE:
            return "the router's own network is down";
        case NATPMP_ERR_OUTOFRESOURCES:
            return "the router has no room for more mappings";
        case NATPMP_TRYAGAIN:
        case NATPMP_ERR_NOGATEWAYSUPPORT:
            return "no answer";
        default:
            return "NAT-PMP failure";
    }
}

// Owns the handle and its socket. Copying is deleted because two objects would otherwise close the
// same socket.
class NatPmpGateway : public Gateway {
public:
    explicit NatPmpGateway(int timeoutMs) : timeoutMs_(timeoutMs) {}
    NatPmpGateway(const NatPmpGateway&) = delete;
    NatPmpGateway& operator=(const NatPmpGateway&) = delete;
    ~NatPmpGateway() override {
        if (open_) closenatpmp(&natpmp_);
    }

    // Finds the default gateway and asks it for its address; false when it does not answer.
    bool Ask() {
        if (initnatpmp(&natpmp_, 0, 0) != 0) return false;
        // Set only once the handle is initialised, so the destructor also closes it when a later
        // step of Ask fails.
        open_ = true;
        natpmpresp_t response{};
        if (sendpublicaddressrequest(&natpmp_) < 0 || Wait(response) != 0) return false;
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &response.pnu.publicaddress.addr, text, sizeof text);
        external_ = text;
        sockaddr_in local{};
        socklen_t length = sizeof local;
        // The library connects its UDP socket to the router, so the socket's own address is this
        // machine's address on the side facing the router. A failure here leaves local_ empty but
        // does not fail Ask.
        if (getsockname(natpmp_.s, reinterpret_cast<sockaddr*>(&local), &length) == 0) {
            inet_ntop(AF_INET, &local.sin_addr, text, sizeof text);
            local_ = text;
        }
        return true;
    }

    std::string Method() const override { return "NAT-PMP"; }
    std::string LocalAddress() const override { return local_; }
    // Returns what Ask stored, without another request to the router.
    std::optional<std::string> ExternalAddress() override { return external_; }
    // NAT-PMP has no way to ask who holds a port; a taken port comes back as another port.
    std::optional<Existing> Find(int) override { return std::nullopt; }

    Reply Add(int externalPort, int internalPort, int leaseSeconds) override {
        Reply r;
        natpmpresp_t response{};
        r.code = sendnewportmappingrequest(
            &natpmp_, NATPMP_PROTOCOL_TCP, static_cast<uint16_t>(internalPort),
            static_cast<uint16_t>(externalPort), static_cast<uint32_t>(leaseSeconds));
        // A successful send gives a non-negative value that is not yet a result, so Wait's code
        // replaces it. A negative send error is kept and goes to Meaning.
        if (r.code >= 0) r.code = Wait(response);
        r.ok = r.code == 0;
        if (!r.ok) {
            r.text = Meaning(r.code);
            return r;
        }
        // Port and lease come from the answer, not from the arguments, because the router may
        // grant other values. Asked for port 8895 it may map 8896, and callers must go on with the
        // granted one.
        r.externalPort = response.pnu.newportmapping.mappedpublicport;
        r.leaseSeconds = static_cast<int>(response.pnu.newportmapping.lifetime);
        return r;
    }

    void Remove(int, int internalPort) override {
        natpmpresp_t response{};
        // In NAT-PMP a lifetime of 0 with an external port of 0 deletes the mapping of the
        // internal port, which is why the external port argument is unused. The answer is awaited
        // so that lost requests are resent, but its result is ignored.
        if (sendnewportmappingrequest(&natpmp_, NATPMP_PROTOCOL_TCP,
                                      static_cast<uint16_t>(internalPort), 0, 0) >= 0)
            Wait(response);
    }

private:
    // Reads the answer to the pending request, letting the library resend it on its
    // schedule, until the time is up.
    int Wait(natpmpresp_t& response) {
        // Fixed once before the loop, so resends and early wake-ups cannot stretch the total time.
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs_);
        for (;;) {
            const int r = readnatpmpresponseorretry(&natpmp_, &response);
            if (r != NATPMP_TRYAGAIN) return r;
            const auto left = deadline - Clock::now();
            if (left <= Clock::duration::zero()) return NATPMP_TRYAGAIN;
            timeval wait{};
            getnatpmprequesttimeout(&natpmp_, &wait);
            const auto cap = std::chrono::duration_cast<std::chrono::microseconds>(left);
            const auto asked =
                std::chrono::seconds(wait.tv_sec) + std::chrono::microseconds(wait.tv_usec);
            // Sleeps for the shorter of the library's next resend time and the time left. With 500
            // ms asked and 100 ms left, chosen is 100000 microseconds, giving tv_sec 0 and tv_usec
            // 100000.
            const auto chosen = asked < cap ? asked : cap;
            wait.tv_sec = static_cast<time_t>(chosen.count() / 1000000);
            wait.tv_usec = static_cast<suseconds_t>(chosen.count() % 1000000);
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(natpmp_.s, &readable);
            // The result is not needed: whether data came or the time ran out, the next pass calls
            // the library, which reads or resends, and then checks the deadline.
            select(natpmp_.s + 1, &readable, nullptr, nullptr, &wait);
        }
    }

    int timeoutMs_;
    natpmp_t natpmp_{};
    bool open_ = false;
    std::string external_;
    std::string local_;
};

}  // namespace

std::unique_ptr<Gateway> DiscoverNatPmp(int timeoutMs) {
    auto gateway = std::make_unique<NatPmpGateway>(timeoutMs);
    // Returning here destroys the gateway, which closes the handle if it was opened.
    if (!gateway->Ask()) return nullptr;
    return gateway;
}

}  // namespace parlino::portmap
