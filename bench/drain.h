// SPDX-License-Identifier: GPL-3.0-or-later
// For the window benchmarks: lets the window finish everything it has to do, as it would in
// the pause before the next move, and comes back once its event loop has gone quiet; and a
// left click in the middle of a control, as a player's mouse gives it.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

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

// A left button press and release in the middle of target, delivered at once.
inline void Click(QWidget* target) {
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    const QPointF global = target->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QCoreApplication::sendEvent(target, &release);
}

}  // namespace parlino::bench
