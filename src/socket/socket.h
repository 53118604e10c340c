// SPDX-License-Identifier: GPL-3.0-or-later
// tcpTalker: the game's socket pair over Qt Network. Element 0 connects (client) or listens
// (server); element 1 is the server's accepted connection. Implements the game's Link and
// hands the socket's events to one SocketEvents (the game, or a decorator around it).
//
// Events come straight from Qt's signal handlers, on the thread that owns the talker: the
// receiver may call any Link method from inside them, but must not destroy the talker there
// (deleteLater it). Bytes that arrived before a peer's close are always handed over before
// the close. A connection that ends after the peer closed shows State 8 (closing), one that
// failed shows 9 until Close.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <map>
#include <string>

#include "game/link.h"
#include "game/socket_events.h"

namespace parlino {

// How long a client the host has dealt to may take over its first move while another client
// waits for the seat.
constexpr int kFirstMoveWaitMs = 30'000;
// A watched connection is probed after this much silence, and ends when the probes or its
// data go unacknowledged for kDeadPathMs.
constexpr int kPathIdleMs = 4'000;
constexpr int kDeadPathMs = 12'000;

class tcpTalker : public QObject, public Link {
    Q_OBJECT
public:
    explicit tcpTalker(QObject* parent = nullptr);
    ~tcpTalker() override;

    // What receives ConnectionRequest, DataArrival, Close and ConnectFailed; null detaches it.
    void SetEvents(SocketEvents* events) { events_ = events; }
    // The address Listen binds to; every interface unless changed.
    void SetListenAddress(const QHostAddress& address) { listenAddress_ = address; }
    // An already connected stream socket (one end of a socket pair) that the next Listen or
    // Connect takes instead of binding a port or dialling a host: Listen then shows element
    // 0 listening, with this connection as its one request and no port anyone could reach;
    // Connect finds element 0 connected at once; while element 0 already listens that way the
    // descriptor is the next request at once. The talker owns the descriptor from here.
    void UseConnectedDescriptor(qintptr descriptor);

    int State(int element) const override;
    std::string LocalIP() const override;
    void Listen(int port) override;
    void Connect(const std::string& host, int port) override;
    void Accept(long requestId) override;
    void Refuse(long requestId) override;
    void SendData(int element, const std::string& bytes) override;
    void Close(int element) override;
    void Unload(int element) override;
    // While held, nothing more is read: the bytes wait in the kernel, whose window pushes
    // back on the sender. On release what waited is read and handed on, in order, then any
    // close that came meanwhile.
    void HoldIncoming(bool hold) override;
    // An IPv4 peer reached over an IPv6 socket is written as IPv4.
    std::string PeerAddress(int element) const override;
    // Element 1's first move is awaited; once it has come the connection may stay silent.
    void PeerProven(int element) override;
    // TCP keepalive probes after kPathIdleMs of silence, and nothing unacknowledged for
    // longer than kDeadPathMs: a dead path ends the connection with an error.
    void WatchPath(int element) override;
    // How long an accepted connection may go without a move of the game before it is ended
    // as if its peer had closed it; kFirstMoveWaitMs unless changed, 0 for no end.
    void SetFirstMoveWait(int milliseconds) { firstMoveWaitMs_ = milliseconds; }

    // The port element 0 actually listens on (useful when asked to listen on port 0); 0
    // while it is not listening.
    int ListeningPort() const;
    // The address element 0 is bound to while it listens.
    QHostAddress ListeningAddress() const;
    // Connection requests neither accepted nor refused yet; each keeps its connection open
    // until then.
    int PendingRequests() const { return static_cast<int>(pending_.size()); }

private:
    struct Element {
        QTcpSocket* socket = nullptr;  // a child of this talker
        // Element 1 exists from its first Accept on, closed or not, so a second Accept fails
        // as loading an existing control array element does.
        bool loaded = false;
        bool reachedConnected = false;  // decides whether an end is a close or a failed connect
        bool ended = false;             // the failure or the peer's close has been reported
        int endState = kStateClosed;    // what State shows once the socket is unconnected
        int goneWhileHeld = 0;          // an end seen while held, told once the bytes are in
    };

    Element* Find(int element);
    const Element* Find(int element) const;
    void Attach(int element, QTcpSocket* socket);
    void Detach(Element& e);
    void DropPending(long requestId);
    void CheckElementZeroIdle() const;
    // A socket over the adopted descriptor, or null when there is none or Qt refuses it.
    QTcpSocket* TakeAdopted();
    // Makes the adopted connection a pending request and tells of it; false when it cannot.
    bool OfferAdopted();

    void OnNewConnection();
    void OnReadyRead(int element, QTcpSocket* socket);
    void OnDisconnected(int element, QTcpSocket* socket);
    void OnError(int element, QTcpSocket* socket, QAbstractSocket::SocketError error);
    // Hands one chunk of what waits on the element's socket on; true when nothing is left.
    bool Drain(int element, QTcpSocket* socket);
    void ReportPeerGone(int element, int endState);
    void OnFirstMoveOverdue();
    void Resume();
    void ScheduleResume();
    bool IsCurrent(int element, const QTcpSocket* socket) const;

    SocketEvents* events_ = nullptr;
    QHostAddress listenAddress_{QHostAddress::Any};
    QTcpServer* server_ = nullptr;
    Element elements_[2];
    std::map<long, QTcpSocket*> pending_;
    long nextRequestId_ = 0;
    bool inConnect_ = false;
    bool held_ = false;
    bool resumeQueued_ = false;
    int firstMoveWaitMs_ = kFirstMoveWaitMs;
    QTimer firstMove_;               // runs from Accept to the first move on element 1
    qintptr adopted_ = -1;           // taken by the next Listen or Connect
    bool listeningAdopted_ = false;  // element 0 "listens" for the adopted connection only
};

}  // namespace parlino
