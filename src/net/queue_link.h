// SPDX-License-Identifier: GPL-3.0-or-later
// A Link with no socket: what a game sends waits in a queue until its owner delivers it to
// the other game. Joins two cores in one process (the bot's in-memory matches, the tests).
#pragma once

#include <deque>
#include <string>

#include "game/link.h"

namespace parlino {

class QueueLink : public Link {
public:
    // element: the game socket this side uses (1 on the server, 0 on the client).
    explicit QueueLink(int element) : element_(element) {}
    std::deque<std::string> outbox;
    bool connected = true;

    int State(int element) const override {
        return connected && element == element_ ? kStateConnected : kStateClosed;
    }
    std::string LocalIP() const override { return "127.0.0.1"; }
    void Listen(int) override {}
    void Connect(const std::string&, int) override {}
    void Accept(long) override { connected = true; }
    void Refuse(long) override {}
    void SendData(int, const std::string& bytes) override { outbox.push_back(bytes); }
    void Close(int) override { connected = false; }

private:
    int element_;
};

}  // namespace parlino
