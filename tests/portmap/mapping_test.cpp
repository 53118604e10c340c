// The rules for one port on one router, against a scripted router: what is reused, what is
// refused and left alone, and what is removed at the end.
#include "portmap/mapping.h"

#include <gtest/gtest.h>

#include <vector>

#include "portmap/port_mapper.h"

namespace parlino::portmap {
namespace {

constexpr int kPort = 8895;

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
        if (addedLeases.size() <= replies.size()) return replies[addedLeases.size() - 1];
        return {true, 0, "", externalPort, leaseSeconds};
    }
    void Remove(int externalPort, int) override { removedPorts.push_back(externalPort); }
};

Reply Failure(int code, const char* text) {
    return {false, code, text, 0, 0};
}

TEST(PortMapping, OpensReusesOrRefusesAsTheRouterStands) {
    const struct {
        const char* name;
        std::optional<std::string> external;
        std::optional<Existing> existing;
        std::vector<Reply> replies;
        Status status;
        std::vector<int> addedLeases;
        bool ours;  // renewed and removed by us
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
        router.removedPorts.clear();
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
    EXPECT_EQ(Renew(router, held).status, Status::Mapped);
    EXPECT_EQ(router.addedLeases, (std::vector<int>{600, 600, 600, 600}));
}

TEST(PortMapping, OnlyRoutableAddressesArePublic) {
    for (const char* a : {"81.2.69.160", "198.20.0.1", "8.8.8.8", "172.32.0.1"})
        EXPECT_TRUE(IsPublicAddress(a)) << a;
    for (const char* a : {"", "0.0.0.0", "10.1.2.3", "172.16.0.1", "172.31.255.255", "192.168.0.1",
                          "100.64.0.1", "127.0.0.1", "169.254.1.1", "224.0.0.1", "not an address"})
        EXPECT_FALSE(IsPublicAddress(a)) << a;
}

TEST(PortMapping, TextsAPlayerReads) {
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
        told.wait(lock, [&] { return !outcomes.empty(); });
    }
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].status, Status::Mapped);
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
    mapper.Release();
    {
        std::unique_lock lock(mutex);
        told.wait(lock, [&] { return seen.size() == 2; });
    }
    EXPECT_EQ(seen, (std::vector<Status>{Status::Mapped, Status::Removed}));
    mapper.Stop();
}

TEST(PortMapper, NoRouterIsAnOutcomeAndLeavesNothingToRemove) {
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

}  // namespace
}  // namespace parlino::portmap
