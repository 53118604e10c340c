/*
 * Keeps a router mapping alive on a worker thread. Start launches Run, which discovers a router,
 * opens the port, and sleeps on wake_ between renewals until stop_ is set or the mapping is lost.
 * Stop and Release both set stop_ under mutex_; Stop also joins the worker and takes the removal
 * outcome from closed_, while Release returns at once and leaves the removal to the report.
 */
#include "portmap/port_mapper.h"

#include <chrono>

#include "portmap/mapping.h"
#include "portmap/natpmp_gateway.h"
#include "portmap/upnp_gateway.h"

namespace parlino::portmap {

std::unique_ptr<Gateway> DiscoverRouter(const Settings& settings) {
    if (settings.upnp) {
        if (auto gateway = DiscoverUpnp(settings.discoveryMs)) return gateway;
    }
    if (settings.natpmp) return DiscoverNatPmp(settings.discoveryMs);
    return nullptr;
}

PortMapper::PortMapper(Settings settings, Discovery discovery)
    : settings_(settings), discovery_(std::move(discovery)) {}

PortMapper::~PortMapper() {
    Stop();
}

void PortMapper::Start(int port, Report report) {
    // The old worker must be joined first: assigning to a joinable std::thread ends the program,
    // and the flags below are reset without the lock.
    Stop();
    stop_ = false;
    reportRemoval_ = false;
    closed_.reset();
    worker_ = std::thread([this, port, report = std::move(report)] { Run(port, report); });
}

std::optional<Outcome> PortMapper::Stop() {
    if (!worker_.joinable()) return std::nullopt;
    {
        // Setting the flag under the mutex keeps the notification from falling between the
        // worker's check of stop_ and its sleep.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    worker_.join();
    std::optional<Outcome> closed;
    // After the join no lock is needed. Swapping empties closed_, and the result is empty if the
    // worker had nothing to remove.
    closed.swap(closed_);
    return closed;
}

void PortMapper::Release() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        reportRemoval_ = true;
    }
    wake_.notify_all();
}

bool PortMapper::StopAsked() {
    std::lock_guard lock(mutex_);
    return stop_;
}

void PortMapper::Run(int port, const Report& report) {
    std::unique_ptr<Gateway> gateway = discovery_(settings_);
    if (!gateway) {
        Outcome none;
        none.externalPort = port;
        report(none);
        return;
    }
    // Nothing has been opened yet, so a stop during discovery ends without a report.
    if (StopAsked()) return;
    Held held;
    Outcome outcome = Open(*gateway, port, settings_.leaseSeconds, held);
    report(outcome);
    while (held.active) {
        {
            std::unique_lock lock(mutex_);
            auto stopped = [this] { return stop_; };
            // A lease of 600 s is renewed after 300 s. A mapping that is not ours, or has no lease
            // time, needs no renewal, so the worker just sleeps until told to stop.
            if (held.ours && held.leaseSeconds > 0) {
                const auto renewal = std::chrono::seconds(held.leaseSeconds) / 2;
                if (wake_.wait_for(lock, renewal, stopped)) break;
            } else {
                wake_.wait(lock, stopped);
                break;
            }
        }
        // Runs outside the lock, so Stop and Release can set their flags while the router is being
        // asked.
        outcome = Renew(*gateway, held);
        if (outcome.status == Status::Lost) report(outcome);
    }
    if (!held.active) return;
    const Outcome removed = Close(*gateway, held);
    std::unique_lock lock(mutex_);
    closed_ = removed;
    const bool tell = reportRemoval_;
    // The callback runs without the mutex, so it may call Release without a deadlock.
    lock.unlock();
    if (tell) report(removed);
}

}  // namespace parlino::portmap
