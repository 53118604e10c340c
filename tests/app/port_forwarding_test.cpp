// SPDX-License-Identifier: GPL-3.0-or-later
// The window hosting with a router in front of it: the Options item (remembered between runs),
// the line that says where the host is reachable, and the mapping removed when the peer goes.
// The router is scripted; the real one is in tests/portmap/home_router_test.sh.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <csignal>
#include <mutex>

#include "app/quit_on_signal.h"
#include "portmap/gateway.h"
#include "window_fixture.h"

namespace parlino::testing {
namespace {

// What the scripted routers were asked, from the mapping worker's thread.
struct RouterLog {
    std::mutex mutex;
    int discoveries = 0;
    std::vector<int> added, removed;

    template <typename T>
    T Read(T RouterLog::*field) {
        std::lock_guard lock(mutex);
        return this->*field;
    }
};

struct ScriptedRouter : portmap::Gateway {
    std::shared_ptr<RouterLog> log;
    std::optional<portmap::Existing> existing;

    std::string Method() const override { return "UPnP"; }
    std::string LocalAddress() const override { return "192.168.1.20"; }
    std::optional<std::string> ExternalAddress() override { return "81.2.69.160"; }
    std::optional<portmap::Existing> Find(int) override { return existing; }
    portmap::Reply Add(int externalPort, int, int lease) override {
        std::lock_guard lock(log->mutex);
        log->added.push_back(externalPort);
        return {true, 0, "", externalPort, lease};
    }
    void Remove(int externalPort, int) override {
        std::lock_guard lock(log->mutex);
        log->removed.push_back(externalPort);
    }
};

class PortForwardingTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::shared_ptr<RouterLog> log = std::make_shared<RouterLog>();
    std::optional<portmap::Existing> existing;
    FakeLink link;
    Boxes boxes;

    app::Form1Options Options() {
        app::Form1Options o = TestOptions(boxes);
        o.settingsFile = dir.filePath("parlino.ini");
        o.routerDiscovery = [this](const portmap::Settings&) {
            {
                std::lock_guard lock(log->mutex);
                ++log->discoveries;
            }
            auto router = std::make_unique<ScriptedRouter>();
            router->log = log;
            router->existing = existing;
            return std::unique_ptr<portmap::Gateway>(std::move(router));
        };
        return o;
    }
};

// The last line the window was given for beside the host's addresses, and its copy text.
struct ShownLine {
    QString line, copy;
    int changes = 0;
    explicit ShownLine(app::Form1& form) {
        QObject::connect(&form.Forwarding(), &app::PortForwarding::lineChanged, &form,
                         [this](const QString& l, const QString& c) {
                             line = l;
                             copy = c;
                             ++changes;
                         });
    }
};

TEST_F(PortForwardingTest, HostShowsWhereItIsReachableUntilThePeerGoes) {
    app::Form1 form(link, Options());
    ShownLine shown(form);
    // After the documented "Warn if Meldable", on unless switched off.
    const auto items = form.findChild<QMenu*>("mnuOptions")->actions();
    auto* item = form.findChild<QAction*>("mnuOpenPort");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(items.front()->objectName(), "mnuWarnMeld");
    EXPECT_GT(items.indexOf(item), 0);
    EXPECT_TRUE(item->isChecked());

    form.findChild<QAction*>("mnuServer")->trigger();
    ASSERT_TRUE(WaitFor([&] { return shown.line.startsWith("Reachable"); }));
    EXPECT_EQ(shown.line, "Reachable from the internet at 81.2.69.160:8895");
    EXPECT_EQ(shown.copy, "81.2.69.160:8895");
    EXPECT_EQ(form.LatestLine(), shown.line);
    // Under the host's addresses, when the machine has any to show.
    const QStringList rows = form.LogPanel().AddressLines();
    if (rows.size() > 1) {
        EXPECT_EQ(rows.back(), shown.line);
    }
    EXPECT_EQ(log->Read(&RouterLog::added), std::vector<int>{kGamePort});

    form.OnPeerGone();
    EXPECT_EQ(shown.line, "");
    ASSERT_TRUE(WaitFor([&] { return !log->Read(&RouterLog::removed).empty(); }));
    EXPECT_EQ(log->Read(&RouterLog::removed), std::vector<int>{kGamePort});
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(PortForwardingTest, SwitchedOffItAsksNoRouterAndStaysOffNextRun) {
    {
        app::Form1 form(link, Options());
        form.findChild<QAction*>("mnuOpenPort")->trigger();
    }
    app::Form1 form(link, Options());
    ShownLine shown(form);
    EXPECT_FALSE(form.findChild<QAction*>("mnuOpenPort")->isChecked());
    form.findChild<QAction*>("mnuServer")->trigger();
    QTest::qWait(50);
    EXPECT_EQ(log->Read(&RouterLog::discoveries), 0);
    EXPECT_EQ(shown.changes, 0);
}

// Switched on while already hosting, the router is asked at once, not at the next hosting.
TEST_F(PortForwardingTest, SwitchedOnWhileHostingItMapsAtOnce) {
    {
        app::Form1 form(link, Options());
        form.findChild<QAction*>("mnuOpenPort")->trigger();
    }
    app::Form1 form(link, Options());
    ShownLine shown(form);
    form.findChild<QAction*>("mnuServer")->trigger();
    QTest::qWait(50);
    EXPECT_EQ(log->Read(&RouterLog::discoveries), 0);
    form.findChild<QAction*>("mnuOpenPort")->trigger();
    ASSERT_TRUE(WaitFor([&] { return shown.line.startsWith("Reachable"); }));
    EXPECT_EQ(shown.line, "Reachable from the internet at 81.2.69.160:8895");
    EXPECT_EQ(log->Read(&RouterLog::added), std::vector<int>{kGamePort});
}

// SIGTERM, SIGINT and SIGHUP quit the window as File > Quit does, without the question, and
// the mapping goes with it.
TEST_F(PortForwardingTest, ASignalQuitsWithoutTheQuestionAndRemovesTheMapping) {
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        boxes = {};
        log = std::make_shared<RouterLog>();
        app::Form1 form(link, Options());
        const app::QuitOnSignal quit(form);
        ShownLine shown(form);
        form.findChild<QAction*>("mnuServer")->trigger();
        ASSERT_TRUE(WaitFor([&] { return shown.line.startsWith("Reachable"); }));
        std::raise(signalNumber);
        ASSERT_TRUE(WaitFor([&] { return boxes.ended == 0; }));
        ASSERT_TRUE(WaitFor([&] { return !log->Read(&RouterLog::removed).empty(); }));
        EXPECT_EQ(log->Read(&RouterLog::removed), std::vector<int>{kGamePort});
        EXPECT_TRUE(boxes.texts.empty());
    }
}

// A router's refusal is a line beside the game, never a box.
TEST_F(PortForwardingTest, AnotherMachinesPortIsReportedNotTaken) {
    existing = portmap::Existing{"192.168.1.7", kGamePort, "Parlino"};
    app::Form1 form(link, Options());
    ShownLine shown(form);
    form.findChild<QAction*>("mnuServer")->trigger();
    ASSERT_TRUE(WaitFor([&] { return shown.line.contains("another machine"); }));
    EXPECT_EQ(shown.line,
              "Not reachable from the internet: the router refused: port 8895 already mapped to "
              "another machine (192.168.1.7:8895)");
    EXPECT_TRUE(log->Read(&RouterLog::added).empty());
    EXPECT_TRUE(boxes.texts.empty());
}

}  // namespace
}  // namespace parlino::testing
