// SPDX-License-Identifier: GPL-3.0-or-later
// A quiet time for the keyboard when a message box opens: for its first moments the box takes
// no key, so a key the player meant for the window (Return typed a moment earlier, held down,
// or repeating) cannot answer a box they have not seen yet.
#pragma once

#include <QObject>
#include <QWidget>
#include <functional>

namespace parlino::app {

// How long a box ignores keys after it opens.
constexpr int kBoxKeyQuietMs = 300;

class BoxKeyQuietTime : public QObject {
public:
    // The clock in milliseconds; unset, a monotonic one. The quiet time starts now.
    explicit BoxKeyQuietTime(QWidget* box, std::function<qint64()> clock = {});

    // Every widget the box holds now: its buttons are where the keys go.
    void CoverChildren();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* box_;
    std::function<qint64()> clock_;
    qint64 start_ = 0;
};

}  // namespace parlino::app
