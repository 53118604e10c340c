// SPDX-License-Identifier: GPL-3.0-or-later
// The Link port: what the game needs of its socket pair. Element 0 connects (client) or
// listens (server); element 1 carries the server's accepted connection.
#pragma once

#include <string>

namespace parlino {

constexpr int kGamePort = 8895;

// Socket states as the game reads them.
enum SocketState : int {
    kStateClosed = 0,
    kStateListening = 2,
    kStatePending = 3,
    kStateResolvingHost = 4,
    kStateHostResolved = 5,
    kStateConnecting = 6,
    kStateConnected = 7,
    kStateError = 9
};

class Link {
public:
    virtual ~Link() = default;

    virtual int State(int element) const = 0;
    virtual std::string LocalIP() const = 0;
    // Element 0 listens on port; returns at once. A port that cannot be bound throws a
    // RuntimeError with the socket's number: 10048 in use, 10013 not permitted, 10049 no such
    // local address.
    virtual void Listen(int port) = 0;
    // Element 0 starts connecting; returns before the connection is made.
    virtual void Connect(const std::string& host, int port) = 0;
    // Element 1 takes over the pending connection requestId.
    virtual void Accept(long requestId) = 0;
    // Closes the pending connection requestId without taking it.
    virtual void Refuse(long requestId) = 0;
    virtual void SendData(int element, const std::string& bytes) = 0;
    virtual void Close(int element) = 0;
    // Closes the element and frees it, so that element 1 can take a later connection.
    virtual void Unload(int element) { Close(element); }
    // Held while the game waits for the answer to a box or the end of a pause: nothing more
    // is read meanwhile, so a flood waits outside the program; released, what waited comes
    // in order. A link without a socket has nothing to hold.
    virtual void HoldIncoming(bool /*hold*/) {}
    // The address of the peer of a connected element, as the socket writes it; empty when
    // unknown.
    virtual std::string PeerAddress(int /*element*/) const { return {}; }
    // The invitation code the next Connect shows the host (empty for none); a link that
    // carries no private table has no use for it.
    virtual void OfferCode(const std::string& /*code*/) {}
    // The accepted connection on element has brought a move of the game. Until then a link
    // may end it after a while, as if the peer had closed it: a client that connects and
    // never plays must not keep the host from the next one.
    virtual void PeerProven(int /*element*/) {}
    // The connection on element is watched for a dead path (a router between that restarted
    // and forgot it): when nothing is acknowledged for a few seconds it ends, as if the peer
    // had closed it, instead of after the system's many minutes. Only for the connections of
    // a game that can be resumed (its first one and each after a return); a documented peer's
    // keeps the system's times. A link without a socket has nothing to watch.
    virtual void WatchPath(int /*element*/) {}
    // Both programs on this connection deal by the two-party shuffle (it travels sealed).
    virtual bool FairDeal() const { return false; }
    // The connection has dropped and the link waits for the partner to come back: the other
    // program cannot answer meanwhile, so no wait for its answer runs out.
    virtual bool Interrupted() const { return false; }
};

}  // namespace parlino
