// SPDX-License-Identifier: GPL-3.0-or-later
// The WaitTimer port: one timer the game starts while it waits for the other program's part
// of a fair round; the front end calls Game::WaitOver when it runs out.
#pragma once

namespace parlino {

class WaitTimer {
public:
    virtual ~WaitTimer() = default;
    // A new start replaces the running wait.
    virtual void StartWait(int ms) = 0;
    virtual void StopWait() = 0;
};

}  // namespace parlino
