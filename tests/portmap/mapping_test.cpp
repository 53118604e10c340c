// SPDX-License-Identifier: GPL-3.0-or-later
// The rules for one port on one router, against a scripted router: what is reused, what is
// refused and left alone, and what is removed at the end.
#include "portmap/mapping.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "portmap/port_mapper.h"

namespace parlino::portmap {
namespace {

// Exercises the mapping rules at two levels. The PortMapping tests call Open, Renew, Close and
// RenewalPeriod directly, with a Held record carrying the state from one call to the next and a
// FakeRouter that scripts the answers and logs the requests. The PortMapper tests run the worker
// thread instead: a factory hands it a fake router, or none, and the outcomes come back through a
// callback that the test waits on under a mutex. Timing is steered through Settings, either short
// enough to see a renewal or so long that just a router's notice can wake the worker.
constexpr int kPort = 8895;

// A router held in memory. Find gives the same entry whatever port is asked for, and Add does not
// change it, so a test that wants the listing to differ sets existing itself.
struct FakeRouter : Gateway {
    std::string method = "UPnP";
    std::string local = "192.168.1.20";
    std::optional<std::string> external = "81.2.69.160";
    std::optional<Existing> existing;
    std::vector<Reply> replies;  // one per Add, in order; then success
    std::vector<int> addedLeases;
    std::vector<int> removedPorts;

    std::string Method() const override { return method; }
    std::string LocalAddress() const override { return local; }
    std::optional<std::string> ExternalAddress() override { return external; }
    std::optional<Existing> Find(int) override { return existing; }
    Reply Add(int externalPort, int, int leaseSeconds) override {
        addedLeases.push_back(leaseSeconds);
        // The lease is logged first, so the size is already 1 at the first Add and picks
        // replies[0]. The count runs over the router's whole life: replies set after two Adds need
        // two fillers in front.
        if (addedLeases.size() <= replies.size()) return replies[addedLeases.size() - 1];
        // Past the script, the router grants just what was asked: the same external port and the
        // full lease.
        return {true, 0, "", externalPort, leaseSeconds};
    }
    void Remove(int externalPort, int) override { removedPorts.push_back(externalPort); }
};

// A refusal carries port 0 and lease 0, so a caller that copied these into its held state would
// lose what it had asked for.
Reply Failure(int code, const char* text) {
    return {false, code, text, 0, 0};
}

// An entry that points at this machine and port is taken over with a fresh Add when it has our
// description, the NAT-PMP one, or a lease such as 90 s. One without a lease and with a foreign
// description, "web UI", is used as it stands: no Add, and no removal at the end. An entry for
// another machine or another port is a conflict and stays untouched. Without a public external
// address Open stops before any Add.
TEST(PortMapping, OpensReusesOrRefusesAsTheRouterStands) {
    const struct {
        const char* name;
        std::optional<std::string> external;
        std::optional<Existing> existing;
        std::vector<Reply> replies;
        Status status;
        // The lease of each Add in order. {600, 0} is a refused timed lease followed by a
        // permanent one; an empty list means that the router was never asked.
        std::vector<int> addedLeases;
        bool ours;  // renewed and removed by us
        // Removals made before Open returns. A router that grants 40000 in place of 8895 has made
        // a mapping nobody can use, so Open has to take it back itself.
        std::vector<int> removedAtOnce;
        const char* detail;
    } cases[] = {
        {"free port", "81.2.69.160", {}, {}, Status::Mapped, {600}, true, {}, ""},
        {"left by an earlier run of ours",
         "81.2.69.160",
         Existing{"192.168.1.20", kPort, kDescription},
         {},
         Status::Mapped,
         {600},
         true,
         {},
         ""},
        {"left over NAT-PMP by a crashed run",
         "81.2.69.160",
         Existing{"192.168.1.20", kPort, "NAT-PMP 8895 tcp", 412},
         {},
         Status::Mapped,
         {600},
         true,
         {},
         ""},
        {"with a lease, so made by a program",
         "81.2.69.160",
         Existing{"192.168.1.20", kPort, "", 90},
         {},
         Status::Mapped,
         {600},
         true,
         {},
         ""},
        {"forwarded by hand to this machine",
         "81.2.69.160",
         Existing{"192.168.1.20", kPort, "web UI"},
         {},
         Status::Mapped,
         {},
         false,
         {},
         ""},
        {"held by another machine",
         "81.2.69.160",
         Existing{"192.168.1.7", kPort, kDescription},
         {},
         Status::Conflict,
         {},
         false,
         {},
         "192.168.1.7:8895"},
        {"this machine, another port",
         "81.2.69.160",
         Existing{"192.168.1.20", 9000, "x"},
         {},
         Status::Conflict,
         {},
         false,
         {},
         "192.168.1.20:9000"},
        {"router says conflict",
         "81.2.69.160",
         {},
         {Failure(kConflictInMappingEntry, "c")},
         Status::Conflict,
         {600},
         false,
         {},
         ""},
        {"only permanent leases",
         "81.2.69.160",
         {},
         {Failure(kOnlyPermanentLeases, "p")},
         Status::Mapped,
         {600, 0},
         true,
         {},
         ""},
        {"not authorised",
         "81.2.69.160",
         {},
         {Failure(606, "Action not authorized")},
         Status::Refused,
         {600},
         false,
         {},
         "error 606: Action not authorized"},
        {"NAT-PMP gives another port",
         "81.2.69.160",
         {},
         {{true, 0, "", 40000, 600}},
         Status::Conflict,
         {600},
         false,
         {40000},
         "it offered port 40000 instead"},
        {"behind another NAT", "10.0.0.138", {}, {}, Status::NoPublicAddress, {}, false, {}, ""},
        {"carrier NAT", "100.72.1.1", {}, {}, Status::NoPublicAddress, {}, false, {}, ""},
        {"no address told", std::nullopt, {}, {}, Status::NoPublicAddress, {}, false, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeRouter router;
        router.external = c.external;
        router.existing = c.existing;
        router.replies = c.replies;
        Held held;
        const Outcome o = Open(router, kPort, 600, held);
        EXPECT_EQ(o.status, c.status);
        EXPECT_EQ(o.detail, c.detail);
        EXPECT_EQ(router.addedLeases, c.addedLeases);
        EXPECT_EQ(router.removedPorts, c.removedAtOnce);
        EXPECT_EQ(held.active, c.status == Status::Mapped);
        EXPECT_EQ(held.ours, c.ours);
        // Forgets the removals made by Open, such as that of port 40000, so that the check below
        // sees those of Close alone.
        router.removedPorts.clear();
        // Close answers Removed even where nothing was held, as after a conflict; whether the
        // router was really asked shows in removedPorts.
        EXPECT_EQ(Close(router, held).status, Status::Removed);
        EXPECT_EQ(router.removedPorts, c.ours ? std::vector<int>{kPort} : std::vector<int>{});
        EXPECT_FALSE(held.active);
    }
}

TEST(PortMapping, RenewalThatFailsIsLostAndTriedAgain) {
    FakeRouter router;
    Held held;
    ASSERT_EQ(Open(router, kPort, 600, held).status, Status::Mapped);
    EXPECT_EQ(Renew(router, held).status, Status::Mapped);
    router.replies = {Reply{}, Reply{}, Failure(501, "Action Failed")};  // the third Add fails
    const Outcome lost = Renew(router, held);
    EXPECT_EQ(lost.status, Status::Lost);
    EXPECT_EQ(lost.Text(),
              "No longer reachable from the internet: the router dropped the mapping of port 8895 "
              "(error 501: Action Failed)");
    // Still held: the next try adds it again, with the lease first asked for.
    EXPECT_TRUE(held.active);
    // This is the fourth Add, past the three scripted replies, so the router grants it.
    EXPECT_EQ(Renew(router, held).status, Status::Mapped);
    // The failed Add is in the log too, as the lease is noted before the reply is chosen. The last
    // 600 shows that the lease of 0 in the failed reply did not replace the one asked for.
    EXPECT_EQ(router.addedLeases, (std::vector<int>{600, 600, 600, 600}));
}

// What happens to a missing entry depends on who made it. Our own is simply added again, so its
// absence is no loss; one made by hand is not ours to recreate, so its absence, or its pointing at
// another machine, is reported as Lost without an Add.
TEST(PortMapping, EachRenewalChecksTheMappingIsStillThere) {
    const struct {
        const char* name;
        std::optional<Existing> existing;  // what the router lists at the renewal
        bool ours;
        Status status;
        std::size_t adds;  // at the renewal
    } cases[] = {
        {"ours, listed", Existing{"192.168.1.20", kPort, kDescription, 300}, true, Status::Mapped,
         1},
        {"ours, gone: added again", std::nullopt, true, Status::Mapped, 1},
        {"by hand, listed", Existing{"192.168.1.20", kPort, "web UI"}, false, Status::Mapped, 0},
        {"by hand, gone", std::nullopt, false, Status::Lost, 0},
        {"by hand, now another machine's", Existing{"192.168.1.7", kPort, "web UI"}, false,
         Status::Lost, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeRouter router;
        // The fifth value is the lease granted and the last one the lease asked for; both are 0
        // for a mapping made by hand, which has no lease to renew.
        Held held{true, c.ours, kPort, kPort, c.ours ? 600 : 0, "81.2.69.160", c.ours ? 600 : 0};
        router.existing = c.existing;
        const Outcome o = Renew(router, held);
        EXPECT_EQ(o.status, c.status);
        EXPECT_EQ(router.addedLeases.size(), c.adds);
        // A loss does not end the holding, so a later renewal can still find the mapping back.
        EXPECT_TRUE(held.active);
        if (o.status == Status::Lost) {
            EXPECT_EQ(o.Text(),
                      "No longer reachable from the internet: the router dropped the mapping of "
                      "port 8895 (it is gone)");
        }
    }
}

// Half the granted lease is the starting point: 600 s gives 300000 ms. A grant of 1 s would give
// 500 ms and is raised to the floor of 60000, but a lease of 4 s that was itself asked for keeps
// its 2000 ms. A grant of 0 does not run out and is looked at once a day. Where the router can
// list its mappings, the check each minute comes before the 300 s.
TEST(PortMapping, RenewalsAreNeverCloserThanTheFloor) {
    const Settings s;  // a floor of 60 s, a check each minute where the router lists
    const struct {
        const char* name;
        int granted, asked;
        bool lists;
        // Wider than an int, because half of a lease of 1 << 30 seconds is 536870912000 ms.
        long long ms;
    } cases[] = {
        {"half the lease", 600, 600, false, 300000},
        {"a lease of 1 s granted", 1, 600, false, 60000},
        {"a lease of 0 s granted", 0, 600, false, 24 * 3600 * 1000LL},
        {"a short lease asked for", 4, 4, false, 2000},
        {"checked each minute", 600, 600, true, 60000},
        {"a huge lease granted", 1 << 30, 600, false, (1LL << 30) * 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Held held{true, true, kPort, kPort, c.granted, "81.2.69.160", c.asked};
        EXPECT_EQ(RenewalPeriod(held, s, c.lists).count(), c.ms);
    }
}

TEST(PortMapping, OnlyRoutableAddressesArePublic) {
    for (const char* a : {"81.2.69.160", "198.20.0.1", "8.8.8.8", "172.32.0.1"})
        EXPECT_TRUE(IsPublicAddress(a)) << a;
    for (const char* a : {"", "0.0.0.0", "10.1.2.3", "172.16.0.1", "172.31.255.255", "192.168.0.1",
                          "100.64.0.1", "127.0.0.1", "169.254.1.1", "224.0.0.1", "not an address"})
        EXPECT_FALSE(IsPublicAddress(a)) << a;
}

TEST(PortMapping, TextsAPlayerReads) {
    // An Outcome nobody has filled in reads as no router found, whatever port it carries.
    Outcome o;
    o.externalPort = kPort;
    EXPECT_EQ(o.Text(), "Not reachable from the internet: no router answered");
    o.status = Status::Mapped;
    o.externalAddress = "81.2.69.160";
    EXPECT_EQ(o.Text(), "Reachable from the internet at 81.2.69.160:8895");
    o.status = Status::Conflict;
    o.detail = "192.168.1.7:8895";
    EXPECT_EQ(o.Text(),
              "Not reachable from the internet: the router refused: port 8895 already mapped to "
              "another machine (192.168.1.7:8895)");
}

// The worker reports the outcome from its own thread and removes the mapping on Stop.
TEST(PortMapper, ReportsThenRemovesOnStop) {
    FakeRouter* router = nullptr;
    PortMapper mapper({}, [&router](const Settings&) {
        auto r = std::make_unique<FakeRouter>();
        router = r.get();
        return std::unique_ptr<Gateway>(std::move(r));
    });
    std::mutex mutex;
    std::condition_variable told;
    std::vector<Outcome> outcomes;
    mapper.Start(kPort, [&](const Outcome& o) {
        std::lock_guard lock(mutex);
        outcomes.push_back(o);
        told.notify_all();
    });
    {
        std::unique_lock lock(mutex);
        // The predicate is tested before sleeping, so a report that came before this line is not
        // missed, and a spurious wake-up does not end the wait.
        told.wait(lock, [&] { return !outcomes.empty(); });
    }
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].status, Status::Mapped);
    // Stop hands the removal back as its return value; a second Stop has nothing left to remove
    // and returns nothing.
    const std::optional<Outcome> removed = mapper.Stop();
    ASSERT_TRUE(removed.has_value());
    EXPECT_EQ(removed->status, Status::Removed);
    EXPECT_FALSE(mapper.Running());
    EXPECT_FALSE(mapper.Stop().has_value());
}

// The window's way: Release returns at once and the removal arrives as a report.
TEST(PortMapper, ReleaseReportsTheRemoval) {
    PortMapper mapper({}, [](const Settings&) {
        return std::unique_ptr<Gateway>(std::make_unique<FakeRouter>());
    });
    std::mutex mutex;
    std::condition_variable told;
    std::vector<Status> seen;
    mapper.Start(kPort, [&](const Outcome& o) {
        std::lock_guard lock(mutex);
        seen.push_back(o.status);
        told.notify_all();
    });
    {
        std::unique_lock lock(mutex);
        told.wait(lock, [&] { return !seen.empty(); });
    }
    // Called after the block above has let go of the mutex, which the worker needs in order to
    // report the removal.
    mapper.Release();
    {
        std::unique_lock lock(mutex);
        told.wait(lock, [&] { return seen.size() == 2; });
    }
    EXPECT_EQ(seen, (std::vector<Status>{Status::Mapped, Status::Removed}));
    // The mutex, the condition variable and the vector were declared after the mapper and so are
    // destroyed before it; the worker has to be stopped while its callback can still use them.
    mapper.Stop();
}

TEST(PortMapper, NoRouterIsAnOutcomeAndLeavesNothingToRemove) {
    // A null Gateway is how a factory says that no router was found.
    PortMapper mapper({}, [](const Settings&) { return std::unique_ptr<Gateway>(); });
    std::mutex mutex;
    std::condition_variable told;
    std::optional<Outcome> outcome;
    mapper.Start(kPort, [&](const Outcome& o) {
        std::lock_guard lock(mutex);
        outcome = o;
        told.notify_all();
    });
    {
        std::unique_lock lock(mutex);
        told.wait(lock, [&] { return outcome.has_value(); });
    }
    EXPECT_EQ(outcome->status, Status::NoRouter);
    EXPECT_EQ(outcome->externalPort, kPort);
    EXPECT_FALSE(mapper.Stop().has_value());
}

// Collects the reports and waits for them (the bound only guards against a hang).
struct Reports {
    std::mutex mutex;
    std::condition_variable told;
    std::vector<Outcome> seen;

    // The callback keeps a pointer to this object, so the Reports must outlive the reporting: a
    // test that declares it after the mapper calls Stop before returning.
    Report Sink() {
        return [this](const Outcome& o) {
            std::lock_guard lock(mutex);
            seen.push_back(o);
            told.notify_all();
        };
    }
    // Waits for at least count reports, as more may arrive before the waiter wakes; false means
    // that the time ran out.
    bool WaitFor(std::size_t count) {
        std::unique_lock lock(mutex);
        return told.wait_for(lock, std::chrono::seconds(60), [&] { return seen.size() >= count; });
    }
};

// The router goes away at a renewal and comes back two tries later (at other URLs, as after
// a restart): the loss is told at once, the router is looked for again, backing off, and the
// mapping back is told too.
TEST(PortMapper, AFailedRenewalIsTriedAgainUntilItWorks) {
    Settings s;
    s.leaseSeconds = 2;  // renewed each second
    s.retryMs = {10, 10, 10};
    auto discoveries = std::make_shared<std::atomic<int>>(0);
    PortMapper mapper(s, [discoveries](const Settings&) {
        // The count decides each router's fate. The first maps the port and then fails one
        // renewal, discoveries 2 and 3 find nothing, and the fourth gets a healthy router.
        const int n = ++*discoveries;
        if (n == 2 || n == 3) return std::unique_ptr<Gateway>();  // down
        auto r = std::make_unique<FakeRouter>();
        r->method = "NAT-PMP";  // nothing to list: each wake is a renewal
        // The first reply answers the opening Add and the second the renewal about a second later,
        // which brings the loss.
        if (n == 1) r->replies = {Reply{true, 0, "", kPort, 2}, Failure(-1, "no answer")};
        return std::unique_ptr<Gateway>(std::move(r));
    });
    Reports reports;
    mapper.Start(kPort, reports.Sink());
    ASSERT_TRUE(reports.WaitFor(3));
    mapper.Stop();
    // Three reports and no more: the two searches that found nothing are not told, nor is the
    // removal at Stop.
    ASSERT_EQ(reports.seen.size(), 3u);
    EXPECT_EQ(reports.seen[0].Text(), "Reachable from the internet at 81.2.69.160:8895");
    EXPECT_EQ(reports.seen[1].Text(),
              "No longer reachable from the internet: the router dropped the mapping of port 8895 "
              "(no answer)");
    EXPECT_EQ(reports.seen[2].Text(), "Reachable from the internet again at 81.2.69.160:8895");
    EXPECT_EQ(discoveries->load(), 4);
}

// A router that never answers the removal cannot keep Stop (nor the program) waiting: the
// worker is left to finish on its own.
TEST(PortMapper, AStuckRemovalDoesNotHoldStop) {
    // Remove spins until the flag is set. The flag is shared and not a local reference, because a
    // worker left behind can still be reading it after the test has moved on.
    struct StuckRouter : FakeRouter {
        std::shared_ptr<std::atomic<bool>> release;
        void Remove(int, int) override {
            while (!*release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    };
    auto release = std::make_shared<std::atomic<bool>>(false);
    // Declared outside the block, so it is still there when the mapper is gone and can show that
    // no late report came.
    Reports reports;
    {
        PortMapper mapper({}, [release](const Settings&) {
            auto r = std::make_unique<StuckRouter>();
            r->release = release;
            return std::unique_ptr<Gateway>(std::move(r));
        });
        mapper.Start(kPort, reports.Sink());
        ASSERT_TRUE(reports.WaitFor(1));
        // An empty result means that the removal was not confirmed, not that nothing was mapped.
        // The block then ends with the router still stuck, so the mapper's destructor must not
        // wait for it either.
        EXPECT_FALSE(mapper.Stop().has_value());  // returned although the removal hangs
        EXPECT_FALSE(mapper.Running());
    }
    *release = true;
    EXPECT_EQ(reports.seen.size(), 1u);  // nothing reported after Stop
}

// Where the router opens IPv6 pinholes, the line offers the global IPv6 address too, and the
// pinhole is renewed and removed with the mapping.
TEST(PortMapper, AnIpv6PinholeIsOpenedRenewedAndRemoved) {
    // Shared by the router, which the mapper owns, and the test, which reads the calls after Stop;
    // the mutex is needed because the worker writes while the test polls.
    struct Log {
        std::mutex mutex;
        std::vector<std::string> calls;
    };
    struct PinholeRouter : FakeRouter {
        std::shared_ptr<Log> log;
        void Note(const std::string& call) {
            std::lock_guard lock(log->mutex);
            log->calls.push_back(call);
        }
        std::optional<int> OpenPinhole(const std::string& address, int port, int) override {
            Note("open " + address + " " + std::to_string(port));
            // A fixed id, so the log shows that renewal and closing pass back the very id that
            // opening returned.
            return 7;
        }
        bool RenewPinhole(int id, int) override {
            Note("renew " + std::to_string(id));
            return true;
        }
        void ClosePinhole(int id) override { Note("close " + std::to_string(id)); }
    };
    auto log = std::make_shared<Log>();
    Settings s;
    s.leaseSeconds = 2;  // renewed each second
    s.ipv6Address = [] { return std::optional<std::string>("2001:db8::5"); };
    PortMapper mapper(s, [log](const Settings&) {
        auto r = std::make_unique<PinholeRouter>();
        r->log = log;
        return std::unique_ptr<Gateway>(std::move(r));
    });
    Reports reports;
    mapper.Start(kPort, reports.Sink());
    ASSERT_TRUE(reports.WaitFor(1));
    EXPECT_EQ(reports.seen[0].Text(),
              "Reachable from the internet at 81.2.69.160:8895 and [2001:db8::5]:8895");
    // Polls the log because a renewal that succeeds sends no report to wait for. Two calls mean
    // one opening and one renewal.
    for (int i = 0; i < 6000; ++i) {  // a hang guard of 60 s for the first renewal
        {
            std::lock_guard lock(log->mutex);
            if (log->calls.size() >= 2) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const std::optional<Outcome> removed = mapper.Stop();
    ASSERT_TRUE(removed.has_value());
    // Taken after Stop has returned: ClosePinhole notes its call under this same mutex, so holding
    // it during Stop would block the removal.
    std::lock_guard lock(log->mutex);
    ASSERT_GE(log->calls.size(), 3u);
    EXPECT_EQ(log->calls.front(), "open 2001:db8::5 8895");
    EXPECT_EQ(log->calls[1], "renew 7");
    // Looks at the last call and not at the third, as a slow run may fit in more than one renewal.
    EXPECT_EQ(log->calls.back(), "close 7");
}

// The router restarts long before the next check: its goodbye has the mapping checked at once
// and the loss told, its notice on coming back has the port opened again at once.
TEST(PortMapper, TheRoutersNewsHasTheMappingCheckedAtOnce) {
    struct RestartingRouter : FakeRouter {
        std::shared_ptr<std::atomic<bool>> down;
        Reply Add(int externalPort, int internalPort, int leaseSeconds) override {
            // Returns without reaching the base class, so a router that is down neither logs the
            // request nor uses up a scripted reply.
            if (*down) return Failure(-1, "no answer");
            return FakeRouter::Add(externalPort, internalPort, leaseSeconds);
        }
    };
    auto down = std::make_shared<std::atomic<bool>>(false);
    // Stands in for the port on which a router's notices arrive. It is bound to port 0 on
    // loopback, so the system picks a free one and parallel runs do not collide; getsockname then
    // writes the chosen port into address, which the sender uses.
    auto listener = std::make_shared<Descriptor>(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener->get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(getsockname(listener->get(), reinterpret_cast<sockaddr*>(&address), &length), 0);

    Settings s;
    s.checkMs = s.minRenewalMs = 3'600'000;  // no timer wakes the worker during the test
    s.retryMs = {3'600'000};
    // With no source for an IPv6 address the report names the IPv4 address alone, whatever the
    // machine's own network has.
    s.ipv6Address = nullptr;
    s.news = [listener](const std::string&, const std::string&) {
        auto news = std::make_unique<RouterNews>("127.0.0.1");
        // Each RouterNews gets a duplicate of its own to close; the bound socket behind it stays
        // open through listener, so the port lasts even if the factory is called again.
        news->Listen(Descriptor(dup(listener->get())), RouterNews::Kind::Ssdp);
        return news;
    };
    PortMapper mapper(s, [down](const Settings&) {
        auto r = std::make_unique<RestartingRouter>();
        r->down = down;
        return std::unique_ptr<Gateway>(std::move(r));
    });
    Reports reports;
    mapper.Start(kPort, reports.Sink());
    ASSERT_TRUE(reports.WaitFor(1));
    const Descriptor router(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    auto announce = [&](const char* nts, const char* bootId) {
        const std::string notice = std::string("NOTIFY * HTTP/1.1\r\nNTS: ") + nts +
                                   "\r\nBOOTID.UPNP.ORG: " + bootId + "\r\n\r\n";
        sendto(router.get(), notice.data(), notice.size(), 0, reinterpret_cast<sockaddr*>(&address),
               sizeof address);
    };
    *down = true;
    // The router is marked down before the goodbye is sent, as the notice sets off the check: the
    // other way round the renewal could still succeed and no loss would be told.
    announce("ssdp:byebye", "1");
    ASSERT_TRUE(reports.WaitFor(2));
    *down = false;
    // Here too the flag changes first. A try that still found the router down would be followed by
    // a wait of an hour, far beyond the 60 s of WaitFor.
    announce("ssdp:alive", "2");
    ASSERT_TRUE(reports.WaitFor(3));
    mapper.Stop();
    ASSERT_EQ(reports.seen.size(), 3u);
    EXPECT_EQ(reports.seen[1].Text(),
              "No longer reachable from the internet: the router dropped the mapping of port 8895 "
              "(no answer)");
    EXPECT_EQ(reports.seen[2].Text(), "Reachable from the internet again at 81.2.69.160:8895");
}

// A router that lost its power says no goodbye; on its return it announces itself with a new
// boot id and answers at other URLs: the renewal at the old ones fails, and the router is
// looked for afresh at once (no timer of the mapper's comes within the hour).
TEST(PortMapper, ARouterBackFromACrashIsLookedForAtOnce) {
    auto crashed = std::make_shared<std::atomic<bool>>(false);
    // Once gone is set this object fails for good, like a set of URLs that no longer exist, so
    // recovery needs a new object from the factory and not just another try.
    struct OldUrls : FakeRouter {
        std::shared_ptr<std::atomic<bool>> gone;
        Reply Add(int externalPort, int internalPort, int leaseSeconds) override {
            if (*gone) return Failure(-1, "no answer");
            return FakeRouter::Add(externalPort, internalPort, leaseSeconds);
        }
    };
    auto listener = std::make_shared<Descriptor>(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener->get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(getsockname(listener->get(), reinterpret_cast<sockaddr*>(&address), &length), 0);

    Settings s;
    s.checkMs = s.minRenewalMs = 3'600'000;
    s.retryMs = {3'600'000};
    s.ipv6Address = nullptr;
    s.news = [listener](const std::string&, const std::string&) {
        auto news = std::make_unique<RouterNews>("127.0.0.1");
        news->Listen(Descriptor(dup(listener->get())), RouterNews::Kind::Ssdp);
        return news;
    };
    auto discoveries = std::make_shared<std::atomic<int>>(0);
    PortMapper mapper(s, [crashed, discoveries](const Settings&) {
        auto r = std::make_unique<OldUrls>();
        // The first router object holds the URLs from before the crash; later ones are new.
        r->gone = ++*discoveries == 1 ? crashed : std::make_shared<std::atomic<bool>>(false);
        return std::unique_ptr<Gateway>(std::move(r));
    });
    Reports reports;
    mapper.Start(kPort, reports.Sink());
    ASSERT_TRUE(reports.WaitFor(1));
    const Descriptor router(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    const auto announce = [&](const char* bootId) {
        const std::string notice = std::string("NOTIFY * HTTP/1.1\r\nNTS: ssdp:alive") +
                                   "\r\nBOOTID.UPNP.ORG: " + bootId + "\r\n\r\n";
        sendto(router.get(), notice.data(), notice.size(), 0, reinterpret_cast<sockaddr*>(&address),
               sizeof address);
    };
    *crashed = true;
    announce("2");
    // One notice has to yield two reports, the loss and the mapping back: with retries an hour
    // apart, the new search must follow the failed renewal directly.
    ASSERT_TRUE(reports.WaitFor(3));
    mapper.Stop();
    ASSERT_EQ(reports.seen.size(), 3u);
    EXPECT_EQ(reports.seen[1].Text(),
              "No longer reachable from the internet: the router dropped the mapping of port 8895 "
              "(no answer)");
    EXPECT_EQ(reports.seen[2].Text(), "Reachable from the internet again at 81.2.69.160:8895");
    // One search at the start and one after the crash; more would mean that the new router was not
    // accepted at the first try.
    EXPECT_EQ(discoveries->load(), 2);
}

}  // namespace
}  // namespace parlino::portmap
