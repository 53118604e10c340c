// SPDX-License-Identifier: GPL-3.0-or-later
// For the window benchmarks: lets the window finish everything it has to do, as it would in
// the pause before the next move, and comes back once its event loop has gone quiet.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>

namespace parlino::bench {

// Counts the events delivered to any object.
class EventCount : public QObject {
public:
    EventCount() { QCoreApplication::instance()->installEventFilter(this); }
    ~EventCount() override { QCoreApplication::instance()->removeEventFilter(this); }
    long count = 0;

protected:
    bool eventFilter(QObject*, QEvent*) override {
        ++count;
        return false;
    }
};

// Runs the event loop until three rounds in a row deliver no event (at most `limitMs`): the
// pending events, the due timers and the work they start, such as a list laid out a batch at
// a time on zero timers.
inline void Drain(int limitMs = 60000) {
    EventCount events;
    QElapsedTimer clock;
    clock.start();
    for (int quiet = 0; quiet < 3 && clock.elapsed() < limitMs;) {
        const long before = events.count;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        quiet = events.count == before ? quiet + 1 : 0;
    }
}

}  // namespace parlino::bench
