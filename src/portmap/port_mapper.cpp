// SPDX-License-Identifier: GPL-3.0-or-later
#include "portmap/port_mapper.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "portmap/mapping.h"
#include "portmap/natpmp_gateway.h"
#include "portmap/trust.h"
#include "portmap/upnp_gateway.h"

namespace parlino::portmap {

using std::chrono::milliseconds;

// What the caller and the worker share. The worker holds it too, so a worker that outlives
// its PortMapper (a router that answers slowly at the end) touches nothing that is gone.
struct PortMapper::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;
    bool reportRemoval = false;
    bool done = false;
    bool asking = false;  // past the discovery: a mapping may exist that the end must remove
    std::optional<Outcome> closed;

    // Readable once stopped, for a worker that waits on the router's news as well.
    Descriptor stopped{eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)};

    std::mutex reportMutex;  // held while reporting, so clearing the report waits for that
    Report report;

    void Tell(const Outcome& o) {
        std::lock_guard lock(reportMutex);
        if (report) report(o);
    }
    void Stop(bool tellRemoval) {
        std::lock_guard lock(mutex);
        stop = true;
        reportRemoval = reportRemoval || tellRemoval;
        wake.notify_all();
        const std::uint64_t one = 1;
        if (stopped.valid()) (void)!write(stopped.get(), &one, sizeof one);
    }
    enum class Woken { Stopped, Time, News };
    static constexpr milliseconds kNewsFloor{1000};
    Deadline nextNews{};  // the worker's own
    // Waits for the stop, the time, or news from the router that the mapping may be gone.
    Woken Sleep(milliseconds time, RouterNews* news) {
        if (!news || !stopped.valid()) {
            std::unique_lock lock(mutex);
            return wake.wait_for(lock, time, [this] { return stop; }) ? Woken::Stopped
                                                                      : Woken::Time;
        }
        std::vector<pollfd> waits{{stopped.get(), POLLIN, 0}};
        for (const int socket : news->Sockets()) waits.push_back({socket, POLLIN, 0});
        const Deadline end = After(time);
        bool heard = false;
        for (;;) {
            if (Stopped()) return Woken::Stopped;
            const Deadline now = Clock::now();
            // A router that floods its news has the mapping checked once a second at most.
            if (heard && now >= nextNews) {
                nextNews = now + kNewsFloor;
                return Woken::News;
            }
            if (now >= end) return Woken::Time;
            const int left = MillisecondsLeft(heard ? std::min(end, nextNews) : end);
            if (poll(waits.data(), waits.size(), left) < 0 && errno != EINTR) {
                // Nothing to hear after all: the time alone.
                std::unique_lock lock(mutex);
                return wake.wait_until(lock, end, [this] { return stop; }) ? Woken::Stopped
                                                                           : Woken::Time;
            }
            for (std::size_t i = 1; i < waits.size(); ++i) {
                const short seen = waits[i].revents;
                if ((seen & POLLIN) && news->Take(waits[i].fd)) heard = true;
                if (!(seen & POLLIN) && seen != 0) waits[i].fd = -1;  // broken: heard no more
            }
        }
    }
    bool Stopped() {
        std::lock_guard lock(mutex);
        return stop;
    }
};

milliseconds RenewalPeriod(const Held& held, const Settings& s, bool lists) {
    milliseconds period = std::chrono::hours(24);  // nothing to renew: only checks
    if (held.ours && held.leaseSeconds > 0) {
        const milliseconds floor =
            std::min(milliseconds(s.minRenewalMs), milliseconds(held.askedSeconds * 500LL));
        period = std::max(milliseconds(held.leaseSeconds * 500LL), floor);
        period = std::max(period, milliseconds(1000));
    }
    if (lists) period = std::min(period, milliseconds(s.checkMs));
    return period;
}

namespace {

// A pinhole's id as the router gives it (0 to 65535), or none. A plain int rather than an
// optional: GCC 12 at -O3 takes an optional kept across the renewal loop for uninitialised.
constexpr int kNoPinhole = -1;

int OpenPinhole(Gateway& gateway, int port, const Settings& s, Outcome& o) {
    const std::optional<std::string> address =
        s.ipv6Address ? s.ipv6Address() : std::optional<std::string>();
    if (!address) return kNoPinhole;
    const std::optional<int> id = gateway.OpenPinhole(*address, port, s.leaseSeconds);
    if (!id) return kNoPinhole;
    o.pinholeAddress = *address;
    return *id;
}

// Finds the router again and opens the port on it; Mapped with the new mapping held, or Lost
// with the old one kept for the next try.
Outcome Reopen(std::unique_ptr<Gateway>& gateway, Held& held, const Settings& s,
               const Discovery& discovery, int port) {
    Outcome lost;
    lost.status = Status::Lost;
    lost.externalPort = port;
    std::unique_ptr<Gateway> fresh = discovery(s);
    if (!fresh) return lost;
    gateway = std::move(fresh);
    gateway->Limit(After(milliseconds(s.exchangeMs)));
    Held reopened;
    const Outcome o = Open(*gateway, port, s.leaseSeconds, reopened);
    if (o.status != Status::Mapped) return lost;
    held = reopened;
    return o;
}

void Run(const std::shared_ptr<PortMapper::Shared>& shared, const Settings& s,
         const Discovery& discovery, int port) {
    std::unique_ptr<Gateway> gateway = discovery(s);
    if (!gateway) {
        Outcome none;
        none.externalPort = port;
        shared->Tell(none);
        return;
    }
    {
        std::lock_guard lock(shared->mutex);
        if (shared->stop) return;
        shared->asking = true;
    }
    std::unique_ptr<RouterNews> news =
        s.news ? s.news(gateway->RouterAddress(), gateway->LocalAddress()) : nullptr;
    Held held;
    gateway->Limit(After(milliseconds(s.exchangeMs)));
    Outcome outcome = Open(*gateway, port, s.leaseSeconds, held);
    int pinhole = kNoPinhole;
    if (outcome.status == Status::Mapped) pinhole = OpenPinhole(*gateway, port, s, outcome);
    if (!shared->Stopped()) shared->Tell(outcome);
    const std::string pinholeAddress = outcome.pinholeAddress;
    bool reachable = true;
    std::size_t failures = 0;
    bool lookNow = false;  // the router told of a restart and lost the mapping
    while (held.active) {
        const milliseconds period = RenewalPeriod(held, s, gateway->Lists());
        const milliseconds wait = lookNow ? milliseconds(0)
                                  : reachable || failures > s.retryMs.size()
                                      ? period
                                      : std::min(period, milliseconds(s.retryMs[failures - 1]));
        lookNow = false;
        const PortMapper::Shared::Woken woken = shared->Sleep(wait, news.get());
        if (woken == PortMapper::Shared::Woken::Stopped) break;
        Outcome renewed;
        if (reachable) {
            gateway->Limit(After(milliseconds(s.exchangeMs)));
            renewed = Renew(*gateway, held);
        } else {
            // Trying again: a router that restarted may answer at other URLs, or by the other
            // protocol, so it is looked for afresh and the port opened anew.
            renewed = Reopen(gateway, held, s, discovery, port);
            if (renewed.status == Status::Mapped) pinhole = kNoPinhole;
            if (renewed.status == Status::Mapped && s.news &&
                (!news || news->Router() != gateway->RouterAddress()))
                news = s.news(gateway->RouterAddress(), gateway->LocalAddress());
        }
        if (pinhole != kNoPinhole && !gateway->RenewPinhole(pinhole, s.leaseSeconds))
            pinhole = kNoPinhole;
        if (pinhole == kNoPinhole && !pinholeAddress.empty() && renewed.status == Status::Mapped)
            pinhole = OpenPinhole(*gateway, port, s, renewed);
        if (pinhole != kNoPinhole) renewed.pinholeAddress = pinholeAddress;
        if (renewed.status == Status::Mapped) {
            renewed.again = !reachable;
            if (!reachable) shared->Tell(renewed);
            reachable = true;
            failures = 0;
        } else {
            if (reachable) shared->Tell(renewed);
            // A router that announced its return, and no longer knows the mapping where it
            // was, has just come up: it is looked for afresh at once, not after the first wait.
            lookNow = reachable && woken == PortMapper::Shared::Woken::News;
            reachable = false;
            ++failures;
        }
    }
    if (!held.active) return;
    gateway->Limit(After(milliseconds(s.removalMs)));
    if (pinhole != kNoPinhole) gateway->ClosePinhole(pinhole);
    const Outcome removed = Close(*gateway, held);
    bool tell = false;
    {
        std::lock_guard lock(shared->mutex);
        shared->closed = removed;
        tell = shared->reportRemoval;
    }
    if (tell) shared->Tell(removed);
}

}  // namespace

std::unique_ptr<Gateway> DiscoverRouter(const Settings& settings) {
    const std::optional<Trust> trust = CurrentTrust(settings.gamePort);
    if (!trust) return nullptr;
    if (settings.upnp) {
        if (auto gateway = DiscoverUpnp(*trust, settings.discoveryMs)) return gateway;
    }
    if (settings.natpmp) return DiscoverNatPmp(*trust, settings.discoveryMs);
    return nullptr;
}

PortMapper::PortMapper(Settings settings, Discovery discovery)
    : settings_(std::move(settings)), discovery_(std::move(discovery)) {}

PortMapper::~PortMapper() {
    Stop();
}

void PortMapper::Start(int port, Report report) {
    Stop();
    auto shared = std::make_shared<Shared>();
    shared->report = std::move(report);
    Settings settings = settings_;
    settings.gamePort = port;
    current_ = shared;
    // Detached: nothing ever waits for it longer than Stop does.
    std::thread([shared, settings, discovery = discovery_, port] {
        Run(shared, settings, discovery, port);
        std::lock_guard lock(shared->mutex);
        shared->done = true;
        shared->wake.notify_all();
    }).detach();
}

std::optional<Outcome> PortMapper::Stop() {
    if (!current_) return std::nullopt;
    const std::shared_ptr<Shared> shared = std::move(current_);
    current_.reset();
    shared->Stop(false);
    std::optional<Outcome> closed;
    {
        std::unique_lock lock(shared->mutex);
        // Still discovering, the worker has asked the router for nothing yet: it will see the
        // stop and ask nothing, so there is no removal to wait for.
        shared->wake.wait_for(lock, milliseconds(settings_.removalMs + 200),
                              [&] { return shared->done || !shared->asking; });
        closed.swap(shared->closed);
    }
    std::lock_guard lock(shared->reportMutex);
    shared->report = nullptr;
    return closed;
}

void PortMapper::Release() {
    if (current_) current_->Stop(true);
}

}  // namespace parlino::portmap
