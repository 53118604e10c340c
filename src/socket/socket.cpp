// SPDX-License-Identifier: GPL-3.0-or-later
// The socket pair behind the game's Link. Everything runs on the thread that owns the talker;
// the events go straight from Qt's socket signals and the game may call back into the talker
// (Accept, Refuse, Close, SendData) before the signal handler has returned, so no handler
// touches a socket after calling out without checking it is still the element's socket, and
// sockets are only ever released with deleteLater.
#include "socket/socket.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QMetaObject>
#include <utility>

#include "errors/runtime_error.h"
#include "socket/host_addresses.h"

namespace parlino {

namespace {

// The peer has closed the connection; not one of the states the game names, but any value
// other than 7 reads as "not connected" to it.
constexpr int kStatePeerClosing = 8;

// What a socket holds in memory at most, and reads at once: far above any frame of a move,
// and small enough that a flood stays in the kernel, which then stops the sender.
constexpr qint64 kReadBuffer = 64 * 1024;
// What one turn of the event loop hands to the game: a few dozen messages at most, so that
// even a burst of bodies that each raise a report leaves the window free within 100 ms.
constexpr qint64 kReadChunk = 512;

// Marks a socket made over an adopted descriptor.
constexpr const char* kPairEnd = "parlinoPairEnd";

constexpr int kErrObjectAlreadyLoaded = 360;
constexpr int kErrNoSuchElement = 340;
constexpr int kErrInvalidValue = 380;
constexpr int kErrInvalidArgument = 10022;
constexpr int kErrWrongState = 40006;
constexpr int kErrInvalidOperation = 40020;

[[noreturn]] void ThrowWrongState() {
    throw RuntimeError(kErrWrongState,
                       "Wrong protocol or connection state for the requested transaction or "
                       "request");
}

[[noreturn]] void ThrowSocketError(QAbstractSocket::SocketError error, const QString& qtText) {
    switch (error) {
        case QAbstractSocket::AddressInUseError:
            throw RuntimeError(10048, "Address in use");
        case QAbstractSocket::SocketAccessError:
            throw RuntimeError(10013, "Permission denied");
        case QAbstractSocket::SocketAddressNotAvailableError:
            throw RuntimeError(10049, "Address not available from the local machine");
        default:
            throw RuntimeError(kErrInvalidOperation, qtText.toStdString());
    }
}

void CheckPort(int port) {
    if (port < 0 || port > 65535) throw RuntimeError(kErrInvalidValue, "Invalid property value");
}

}  // namespace

tcpTalker::tcpTalker(QObject* parent) : QObject(parent) {
    firstMove_.setSingleShot(true);
    connect(&firstMove_, &QTimer::timeout, this, &tcpTalker::OnFirstMoveOverdue);
}

tcpTalker::~tcpTalker() {
    if (adopted_ >= 0) ::close(static_cast<int>(adopted_));
    // The sockets die with this object as its children; none of their last signals may reach
    // a half-destroyed talker or the game.
    events_ = nullptr;
    if (server_) server_->disconnect(this);
    for (auto& [id, socket] : pending_) socket->disconnect(this);
    for (Element& e : elements_) {
        if (!e.socket) continue;
        e.socket->disconnect(this);
        e.socket->flush();
    }
}

tcpTalker::Element* tcpTalker::Find(int element) {
    return element == 0 || element == 1 ? &elements_[element] : nullptr;
}

const tcpTalker::Element* tcpTalker::Find(int element) const {
    return element == 0 || element == 1 ? &elements_[element] : nullptr;
}

bool tcpTalker::IsCurrent(int element, const QTcpSocket* socket) const {
    const Element* e = Find(element);
    return e && socket && e->socket == socket;
}

int tcpTalker::State(int element) const {
    if (element == 0 && listeningAdopted_) return kStateListening;
    if (element == 0 && server_ && server_->isListening()) return kStateListening;
    const Element* e = Find(element);
    if (!e) return kStateClosed;
    if (!e->socket || e->ended) return e->endState;
    switch (e->socket->state()) {
        case QAbstractSocket::HostLookupState:
            return kStateResolvingHost;
        case QAbstractSocket::ConnectingState:
            return kStateConnecting;
        case QAbstractSocket::ConnectedState:
            return kStateConnected;
        case QAbstractSocket::ClosingState:
            return kStatePeerClosing;
        default:
            return e->endState;
    }
}

std::string tcpTalker::LocalIP() const {
    for (const QHostAddress& ip : HostAddresses()) {
        if (ip.protocol() == QAbstractSocket::IPv4Protocol && !ip.isLinkLocal()) {
            return ip.toString().toStdString();
        }
    }
    return "127.0.0.1";
}

std::string tcpTalker::PeerAddress(int element) const {
    const Element* e = Find(element);
    if (!e || !e->socket) return {};
    // One end of a socket pair has no address: its peer is a program on this computer.
    if (e->socket->property(kPairEnd).toBool()) return "127.0.0.1";
    QHostAddress address = e->socket->peerAddress();
    bool mapped = false;
    const quint32 v4 = address.toIPv4Address(&mapped);
    if (mapped) address = QHostAddress(v4);
    return address.toString().toStdString();
}

int tcpTalker::ListeningPort() const {
    return server_ && server_->isListening() ? server_->serverPort() : 0;
}

QHostAddress tcpTalker::ListeningAddress() const {
    return server_ && server_->isListening() ? server_->serverAddress() : QHostAddress();
}

void tcpTalker::CheckElementZeroIdle() const {
    if (State(0) != kStateClosed) {
        throw RuntimeError(kErrInvalidOperation, "Invalid operation at current state");
    }
}

void tcpTalker::UseConnectedDescriptor(qintptr descriptor) {
    if (adopted_ >= 0) ::close(static_cast<int>(adopted_));
    adopted_ = descriptor;
    // Already listening for such connections (a new game with a new computer opponent).
    if (listeningAdopted_ && !OfferAdopted()) ThrowWrongState();
}

bool tcpTalker::OfferAdopted() {
    QTcpSocket* socket = TakeAdopted();
    if (!socket) return false;
    socket->setReadBufferSize(kReadBuffer);
    const long id = ++nextRequestId_;
    pending_[id] = socket;
    // Told once the caller's procedure has finished, as a connection from outside is.
    QMetaObject::invokeMethod(
        this,
        [this, id] {
            if (events_ && pending_.count(id) != 0) events_->tcpTalker_ConnectionRequest(0, id);
        },
        Qt::QueuedConnection);
    return true;
}

QTcpSocket* tcpTalker::TakeAdopted() {
    const qintptr descriptor = std::exchange(adopted_, -1);
    if (descriptor < 0) return nullptr;
    auto* socket = new QTcpSocket(this);
    socket->setProperty(kPairEnd, true);
    if (!socket->setSocketDescriptor(descriptor)) {
        ::close(static_cast<int>(descriptor));
        delete socket;
        return nullptr;
    }
    return socket;
}

void tcpTalker::Listen(int port) {
    CheckElementZeroIdle();
    CheckPort(port);
    Detach(elements_[0]);
    elements_[0] = Element{};
    if (adopted_ >= 0) {
        if (!OfferAdopted()) ThrowWrongState();
        listeningAdopted_ = true;
        return;
    }
    if (!server_) {
        server_ = new QTcpServer(this);
        connect(server_, &QTcpServer::newConnection, this, &tcpTalker::OnNewConnection);
    }
    if (!server_->listen(listenAddress_, static_cast<quint16>(port))) {
        ThrowSocketError(server_->serverError(), server_->errorString());
    }
}

void tcpTalker::Connect(const std::string& host, int port) {
    CheckElementZeroIdle();
    CheckPort(port);
    Detach(elements_[0]);
    elements_[0] = Element{};
    if (adopted_ >= 0) {
        QTcpSocket* socket = TakeAdopted();
        if (!socket) ThrowWrongState();
        elements_[0].reachedConnected = true;
        Attach(0, socket);
        // Told once the caller's procedure has finished, as a connection made over the
        // network is.
        QMetaObject::invokeMethod(
            this,
            [this, socket] {
                if (IsCurrent(0, socket) && events_) events_->tcpTalker_Connected(0);
            },
            Qt::QueuedConnection);
        return;
    }
    auto* socket = new QTcpSocket(this);
    Attach(0, socket);
    // A failure Qt reports before connectToHost returns shows in State at once; the game
    // reads it there, so it is not reported a second time as an event.
    inConnect_ = true;
    socket->connectToHost(QString::fromStdString(host), static_cast<quint16>(port));
    inConnect_ = false;
}

void tcpTalker::Accept(long requestId) {
    Element& one = elements_[1];
    if (one.loaded) throw RuntimeError(kErrObjectAlreadyLoaded, "Object already loaded");
    const auto it = pending_.find(requestId);
    if (it == pending_.end()) throw RuntimeError(kErrInvalidArgument, "Invalid argument");
    QTcpSocket* socket = it->second;
    pending_.erase(it);
    one = Element{};
    one.loaded = true;
    one.reachedConnected = true;
    Attach(1, socket);
    if (firstMoveWaitMs_ > 0) firstMove_.start(firstMoveWaitMs_);
    // Bytes or a close that came while the request waited raised no signal we listened to;
    // look once the caller (the game, in the middle of its procedure) has finished.
    QMetaObject::invokeMethod(
        this,
        [this, socket] {
            if (!IsCurrent(1, socket)) return;
            Drain(1, socket);
            if (IsCurrent(1, socket) && socket->state() == QAbstractSocket::UnconnectedState) {
                ReportPeerGone(1, kStatePeerClosing);
            }
        },
        Qt::QueuedConnection);
}

void tcpTalker::Refuse(long requestId) {
    DropPending(requestId);
}

void tcpTalker::DropPending(long requestId) {
    const auto it = pending_.find(requestId);
    if (it == pending_.end()) return;
    QTcpSocket* socket = it->second;
    pending_.erase(it);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void tcpTalker::SendData(int element, const std::string& bytes) {
    Element* e = Find(element);
    if (!e) throw RuntimeError(kErrNoSuchElement, "Control array element does not exist");
    if (!e->socket || State(element) != kStateConnected) ThrowWrongState();
    if (bytes.empty()) return;
    if (e->socket->write(bytes.data(), static_cast<qint64>(bytes.size())) < 0) ThrowWrongState();
}

void tcpTalker::Close(int element) {
    Element* e = Find(element);
    if (!e) throw RuntimeError(kErrNoSuchElement, "Control array element does not exist");
    if (element == 0) {
        listeningAdopted_ = false;
        if (server_) server_->close();
        std::map<long, QTcpSocket*> waiting;
        waiting.swap(pending_);
        for (auto& [id, socket] : waiting) {
            socket->disconnect(this);
            socket->abort();
            socket->deleteLater();
        }
    }
    if (element == 1) firstMove_.stop();
    Detach(*e);
    // Element 1 stays loaded, as a created control array element does, so a second Accept
    // still finds it taken.
    const bool loaded = e->loaded;
    *e = Element{};
    e->loaded = loaded;
}

void tcpTalker::Unload(int element) {
    Close(element);
    elements_[element].loaded = false;
}

void tcpTalker::PeerProven(int element) {
    if (element == 1) firstMove_.stop();
}

void tcpTalker::WatchPath(int element) {
    const Element* e = Find(element);
    if (!e || !e->socket || e->socket->state() != QAbstractSocket::ConnectedState) return;
    e->socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
#if defined(TCP_KEEPIDLE) && defined(TCP_USER_TIMEOUT)
    const int fd = static_cast<int>(e->socket->socketDescriptor());
    const int idle = kPathIdleMs / 1000;
    const int interval = 2;
    const int probes = (kDeadPathMs - kPathIdleMs) / 1000 / interval;
    const unsigned int unacknowledged = kDeadPathMs;
    // Best effort: a system that refuses one keeps its own, longer, times.
    (void)setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    (void)setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    (void)setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
    (void)setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &unacknowledged, sizeof unacknowledged);
#endif
}

// The client never played: the game hears of it as of a close, and the host listens again.
void tcpTalker::OnFirstMoveOverdue() {
    Element& e = elements_[1];
    if (!e.socket || e.ended) return;
    // A player still thinking over the first move keeps the seat while nobody else wants it.
    if (pending_.empty()) {
        firstMove_.start(firstMoveWaitMs_);
        return;
    }
    e.socket->disconnect(this);
    e.socket->abort();
    e.socket->deleteLater();
    e.socket = nullptr;
    e.ended = true;
    e.endState = kStatePeerClosing;
    if (events_) events_->tcpTalker_Close(1);
}

void tcpTalker::HoldIncoming(bool hold) {
    if (held_ == hold) return;
    held_ = hold;
    if (!hold) ScheduleResume();
}

void tcpTalker::ScheduleResume() {
    if (resumeQueued_) return;
    resumeQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            resumeQueued_ = false;
            Resume();
        },
        Qt::QueuedConnection);
}

void tcpTalker::Resume() {
    for (int element = 0; element < 2 && !held_; ++element) {
        QTcpSocket* socket = elements_[element].socket;
        if (!socket) continue;
        const bool drained = Drain(element, socket);
        if (held_ || !drained || !IsCurrent(element, socket)) continue;
        Element& e = elements_[element];
        if (e.goneWhileHeld != 0) ReportPeerGone(element, std::exchange(e.goneWhileHeld, 0));
    }
}

void tcpTalker::Attach(int element, QTcpSocket* socket) {
    socket->setParent(this);
    socket->setReadBufferSize(kReadBuffer);
    elements_[element].socket = socket;
    // The game sends a few bytes per move and waits for the answer; Nagle's algorithm would
    // hold each move back until the previous one is acknowledged.
    if (socket->state() == QAbstractSocket::ConnectedState) {
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    }
    connect(socket, &QTcpSocket::connected, this, [this, element, socket] {
        if (!IsCurrent(element, socket)) return;
        elements_[element].reachedConnected = true;
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        if (events_) events_->tcpTalker_Connected(element);
    });
    connect(socket, &QTcpSocket::readyRead, this,
            [this, element, socket] { OnReadyRead(element, socket); });
    connect(socket, &QTcpSocket::disconnected, this,
            [this, element, socket] { OnDisconnected(element, socket); });
    connect(socket, &QTcpSocket::errorOccurred, this,
            [this, element, socket](QAbstractSocket::SocketError error) {
                OnError(element, socket, error);
            });
}

void tcpTalker::Detach(Element& e) {
    QTcpSocket* socket = std::exchange(e.socket, nullptr);
    if (!socket) return;
    socket->disconnect(this);
    // Let what has been queued go out before the connection closes, then free the socket.
    connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    socket->disconnectFromHost();
    if (socket->state() == QAbstractSocket::UnconnectedState) socket->deleteLater();
}

void tcpTalker::OnNewConnection() {
    while (server_ && server_->hasPendingConnections()) {
        QTcpSocket* socket = server_->nextPendingConnection();
        if (!socket) break;
        // Owned by the talker like every other socket, whatever becomes of the server.
        socket->setParent(this);
        socket->setReadBufferSize(kReadBuffer);
        const long id = ++nextRequestId_;
        pending_[id] = socket;
        if (events_) events_->tcpTalker_ConnectionRequest(0, id);
    }
}

void tcpTalker::OnReadyRead(int element, QTcpSocket* socket) {
    if (IsCurrent(element, socket)) Drain(element, socket);
}

bool tcpTalker::Drain(int element, QTcpSocket* socket) {
    // One chunk per turn of the event loop, so that a burst of messages never keeps the
    // window from painting and taking input for long; the rest waits for the next turn. Qt
    // raises no second readyRead for bytes already announced, so the next turn is asked for
    // here rather than awaited.
    if (!held_ && IsCurrent(element, socket) && socket->bytesAvailable() > 0) {
        const QByteArray data = socket->read(kReadChunk);
        if (!data.isEmpty() && events_) {
            events_->tcpTalker_DataArrival(element, data.toStdString());
        }
    }
    if (!IsCurrent(element, socket)) return true;
    if (socket->bytesAvailable() == 0) return true;
    if (!held_) ScheduleResume();
    return false;
}

void tcpTalker::OnDisconnected(int element, QTcpSocket* socket) {
    if (!IsCurrent(element, socket)) return;
    Drain(element, socket);
    if (IsCurrent(element, socket)) ReportPeerGone(element, kStatePeerClosing);
}

void tcpTalker::OnError(int element, QTcpSocket* socket, QAbstractSocket::SocketError error) {
    if (!IsCurrent(element, socket)) return;
    Element& e = elements_[element];
    if (!e.reachedConnected) {
        // Qt has moved on to the next address of the host when it is still trying.
        if (socket->state() == QAbstractSocket::UnconnectedState)
            ReportPeerGone(element, kStateError);
        return;
    }
    Drain(element, socket);
    if (!IsCurrent(element, socket)) return;
    // A failure on a live connection is followed by disconnected(); only the peer's close
    // is final by itself.
    if (error == QAbstractSocket::RemoteHostClosedError ||
        socket->state() == QAbstractSocket::UnconnectedState) {
        ReportPeerGone(element, error == QAbstractSocket::RemoteHostClosedError ? kStatePeerClosing
                                                                                : kStateError);
    }
}

void tcpTalker::ReportPeerGone(int element, int endState) {
    Element& e = elements_[element];
    if (e.ended) return;
    // The bytes before the end go first: while held or not yet read, they and the end wait.
    if (e.reachedConnected && (held_ || (e.socket && e.socket->bytesAvailable() > 0))) {
        if (!held_) ScheduleResume();
        e.goneWhileHeld = endState;
        e.endState = endState;
        return;
    }
    e.ended = true;
    e.endState = endState;
    if (e.reachedConnected) {
        if (events_) events_->tcpTalker_Close(element);
    } else if (!inConnect_) {
        if (events_) events_->tcpTalker_ConnectFailed(element);
    }
}

}  // namespace parlino
