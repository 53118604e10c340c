// SPDX-License-Identifier: GPL-3.0-or-later
// The one Qt loop helper of the tests and benchmarks that run without a window: one
// QCoreApplication for the process and a wait that pumps events until a condition holds,
// bounded in passes and in time.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QTcpServer>
#include <QTimer>

namespace parlino::testing {

inline QCoreApplication& EnsureApp() {
    static int argc = 1;
    static char name[] = "parlino-tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// Pumps events until done() holds; false if the safety stop came first. The stop is there
// only so a broken build cannot hang; nothing should ever depend on how long this takes.
template <typename Done>
bool WaitUntil(Done done, int safetyStopMs = 20000) {
    EnsureApp();
    if (done()) return true;
    // Wakes the loop regularly so a wait for more events always returns.
    QTimer tick;
    tick.start(2);
    QElapsedTimer clock;
    clock.start();
    for (long pass = 0; pass < 5'000'000L && clock.elapsed() < safetyStopMs; ++pass) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (done()) return true;
    }
    return done();
}

// A port on 127.0.0.1 that nothing listens on (it was free a moment ago).
inline quint16 ClosedPort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;  // 0 is refused as well
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

}  // namespace parlino::testing
