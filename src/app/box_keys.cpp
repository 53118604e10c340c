// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/box_keys.h"

#include <QElapsedTimer>
#include <QEvent>

namespace parlino::app {

namespace {

// The timer starts at the first call and is shared by each filter built without a clock; only
// differences between two readings count.
qint64 Monotonic() {
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

bool IsKey(QEvent::Type type) {
    return type == QEvent::KeyPress || type == QEvent::KeyRelease ||
           type == QEvent::ShortcutOverride || type == QEvent::Shortcut;
}

}  // namespace

// clock_ is declared before start_, so it is already set when start_ takes its first reading.
BoxKeyQuietTime::BoxKeyQuietTime(QWidget* box, std::function<qint64()> clock)
    : box_(box), clock_(clock ? std::move(clock) : Monotonic), start_(clock_()) {
    CoverChildren();
}

void BoxKeyQuietTime::CoverChildren() {
    // Qt keeps one entry per filter on an object, so calling this again after the box gains
    // widgets doubles nothing.
    box_->installEventFilter(this);
    for (QWidget* child : box_->findChildren<QWidget*>()) child->installEventFilter(this);
}

bool BoxKeyQuietTime::eventFilter(QObject* watched, QEvent* event) {
    // The quiet time counts from when the box is first shown, not from when it was built.
    if (watched == box_ && event->type() == QEvent::Show) start_ = clock_();
    // A key 299 ms after the start is swallowed; at 300 ms it goes through.
    if (IsKey(event->type()) && clock_() - start_ < kBoxKeyQuietMs) return true;
    return QObject::eventFilter(watched, event);
}

}  // namespace parlino::app
