// SPDX-License-Identifier: GPL-3.0-or-later
// The game's wait for the other program, over a Qt timer: when it runs out, `onOver` tells
// the game (Game::WaitOver) from the event loop.
#pragma once

#include <QTimer>
#include <functional>

#include "game/wait_timer.h"

namespace parlino {

class WaitEdge : public WaitTimer {
public:
    WaitEdge() {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (onOver) onOver();
        });
    }
    std::function<void()> onOver;
    void StartWait(int ms) override { timer_.start(ms); }
    void StopWait() override { timer_.stop(); }

private:
    QTimer timer_;
};

}  // namespace parlino
