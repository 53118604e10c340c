// Opens the game port on the router off the caller's thread: finds the router (UPnP first,
// then NAT-PMP), maps the port with a lease, renews it, and removes it when told to stop.
// Outcomes arrive through a callback on the worker thread; a Qt front end queues them.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "portmap/gateway.h"
#include "portmap/outcome.h"

namespace parlino::portmap {

struct Settings {
    // How long the discovery waits for each protocol's answer (UPnP, then NAT-PMP), and the
    // bound on each NAT-PMP request.
    int discoveryMs = 2000;
    // Short enough that a mapping left by a program that crashed is gone soon; renewed at half.
    int leaseSeconds = 600;
    bool upnp = true;
    bool natpmp = true;
};

using Report = std::function<void(const Outcome&)>;
using Discovery = std::function<std::unique_ptr<Gateway>(const Settings&)>;

// UPnP first, then NAT-PMP, as the settings allow; none when no router answered.
std::unique_ptr<Gateway> DiscoverRouter(const Settings& settings);

class PortMapper {
public:
    explicit PortMapper(Settings settings = {}, Discovery discovery = DiscoverRouter);
    PortMapper(const PortMapper&) = delete;
    PortMapper& operator=(const PortMapper&) = delete;
    ~PortMapper();

    // Starts mapping the port and returns at once; a mapping already running is closed first.
    // The report sees the first outcome and a mapping lost on renewal.
    void Start(int port, Report report);
    // Removes the mapping and waits for the worker, which each router request bounds in time.
    // Returns Removed when there was a mapping to remove, on the caller's thread.
    std::optional<Outcome> Stop();
    // Asks the worker to remove the mapping without waiting for it; the report then sees
    // Removed. A later Start or Stop waits for the worker to finish.
    void Release();
    bool Running() const { return worker_.joinable(); }

private:
    void Run(int port, const Report& report);
    bool StopAsked();

    Settings settings_;
    Discovery discovery_;
    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    bool reportRemoval_ = false;
    std::optional<Outcome> closed_;
};

}  // namespace parlino::portmap
