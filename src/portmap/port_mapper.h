// SPDX-License-Identifier: GPL-3.0-or-later
// Opens the game port on the router off the caller's thread: finds the router (UPnP first,
// then NAT-PMP, only ever the default gateway), maps the port with a lease, checks and renews
// it (trying again, backing off, when the router does not answer), and removes it when told to
// stop. The router's own announcements (a restart, a new address) have the mapping checked at
// once. Every exchange with the router has a deadline, and stopping waits for the removal for
// about a second at most: a router that hangs cannot keep the program.
// Outcomes arrive through a callback on the worker thread; a Qt front end queues them.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "portmap/gateway.h"
#include "portmap/outcome.h"
#include "portmap/router_news.h"
#include "portmap/trust.h"

namespace parlino::portmap {

struct Settings {
    // How long the discovery waits for each protocol's answer (UPnP, then NAT-PMP).
    int discoveryMs = 2000;
    // Short enough that a mapping left by a program that crashed is gone soon; renewed at half.
    int leaseSeconds = 600;
    bool upnp = true;
    bool natpmp = true;
    // The game's port; no URL a router hands out may lead to it. Start sets it.
    int gamePort = 0;
    // All requests of opening the mapping, or of one renewal, within this time.
    int exchangeMs = 3000;
    // The removal when hosting ends; stopping waits this long and a little more, no longer.
    int removalMs = 900;
    // Renewals never come closer than this (or half the lease asked for, when shorter),
    // whatever lease the router grants.
    int minRenewalMs = 60000;
    // A mapping the router can list is checked at least this often.
    int checkMs = 60000;
    // After a failed renewal: the waits before the next tries, then one renewal period each.
    std::vector<int> retryMs = {5000, 10000, 30000};
    // This machine's global IPv6 address, for a pinhole; none: no pinhole is asked for.
    std::function<std::optional<std::string>()> ipv6Address = GlobalIpv6Address;
    // What the router announces by itself (given its address and ours); on news the mapping
    // is checked, or tried again, at once. None: only the timers.
    std::function<std::unique_ptr<RouterNews>(const std::string&, const std::string&)> news =
        ListenForRouterNews;
};

using Report = std::function<void(const Outcome&)>;
using Discovery = std::function<std::unique_ptr<Gateway>(const Settings&)>;

struct Held;
// The wait before the next renewal of a mapping: half the lease granted, but never closer than
// the floor of the settings (a router granting a second must not be asked every second), and
// at most the check period where the router can tell whether the mapping is still there.
std::chrono::milliseconds RenewalPeriod(const Held& held, const Settings& settings, bool lists);

// UPnP first, then NAT-PMP, as the settings allow, at the default gateway only; none when no
// router answered or the machine has no default gateway.
std::unique_ptr<Gateway> DiscoverRouter(const Settings& settings);

class PortMapper {
public:
    explicit PortMapper(Settings settings = {}, Discovery discovery = DiscoverRouter);
    PortMapper(const PortMapper&) = delete;
    PortMapper& operator=(const PortMapper&) = delete;
    ~PortMapper();

    // Starts mapping the port and returns at once; a mapping already running is closed first.
    // The report sees the first outcome, a mapping lost, and the same one back again.
    void Start(int port, Report report);
    // Removes the mapping and waits for that, about a second at most. Returns Removed when
    // there was a mapping and it was removed in that time. The report is not called after.
    std::optional<Outcome> Stop();
    // Asks the worker to remove the mapping without waiting for it; the report then sees
    // Removed. A later Start or Stop waits (as Stop does) for the worker to finish.
    void Release();
    bool Running() const { return current_ != nullptr; }

    struct Shared;

private:
    Settings settings_;
    Discovery discovery_;
    std::shared_ptr<Shared> current_;
};

}  // namespace parlino::portmap
