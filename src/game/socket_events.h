// SPDX-License-Identifier: GPL-3.0-or-later
// The incoming side of the socket: the four events the socket pair raises, which the game
// implements. The socket wrapper knows only this interface, and each event has this one path.
#pragma once

#include <string>

namespace parlino {

class SocketEvents {
public:
    virtual ~SocketEvents() = default;

    // A client asks to connect to the listening element; Accept or Refuse it by requestId.
    virtual void tcpTalker_ConnectionRequest(int index, long requestId) = 0;
    // Bytes arrived on an element, in order; frames may be cut anywhere.
    virtual void tcpTalker_DataArrival(int index, const std::string& data) = 0;
    // The peer of a connected element has gone.
    virtual void tcpTalker_Close(int index) = 0;
    // A connection attempt failed after Connect had returned.
    virtual void tcpTalker_ConnectFailed(int index) = 0;
    // A connection Connect started is made; the game itself learns it from State.
    virtual void tcpTalker_Connected(int /*index*/) {}
};

}  // namespace parlino
