// SPDX-License-Identifier: GPL-3.0-or-later
// A relay on 127.0.0.1 between a client and a host. It forwards one connection at a time and
// keeps every byte that passes either way, as a listener on the path would see them; a
// connection one side closes is closed on the other once what it sent has been passed on.
// It can also cut the TCP connection (both of its sockets aborted, the programs untouched),
// keep back what goes one way so it is lost in the cut, pass on only part of it, and turn
// connections away while the link is down.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <string>

namespace parlino::testing {

class CutRelay {
public:
    explicit CutRelay(quint16 target) : target_(target) {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] { Take(); });
    }
    ~CutRelay() { Cut(); }
    quint16 Port() const { return server_.serverPort(); }
    int Connections() const { return connections_; }
    bool Live() const { return in_ && out_; }

    // Every byte passed on each way, over all connections.
    std::string toHost;
    std::string toClient;

    // What goes one way is kept back until passed on or lost in a cut.
    void Hold(bool hostward, bool hold) {
        Way& w = hostward ? toHost_ : toClient_;
        w.holding = hold;
        if (!hold) PassHeld(hostward, w.held.size());
    }
    std::size_t Held(bool hostward) const { return (hostward ? toHost_ : toClient_).held.size(); }
    void PassHeld(bool hostward, std::size_t n) {
        Way& w = hostward ? toHost_ : toClient_;
        QTcpSocket* to = hostward ? out_.data() : in_.data();
        n = std::min(n, w.held.size());
        if (to && n > 0) {
            to->write(w.held.data(), static_cast<qint64>(n));
            (hostward ? toHost : toClient).append(w.held, 0, n);
        }
        if (to && to->state() == QAbstractSocket::ConnectedState) to->flush();
        w.held.erase(0, n);
    }
    // Both sockets aborted; whatever was kept back is lost.
    void Cut() {
        for (QPointer<QTcpSocket>* s : {&in_, &out_}) {
            if (!*s) continue;
            QTcpSocket* socket = s->data();
            *s = nullptr;
            socket->disconnect();
            socket->abort();
            socket->deleteLater();
        }
        toHost_ = {};
        toClient_ = {};
    }
    // While down every connection is closed as soon as it comes.
    void SetDown(bool down) { down_ = down; }
    // Told when a connection is taken and passed on: the link is back.
    std::function<void()> onConnection;

private:
    struct Way {
        bool holding = false;
        std::string held;
    };

    void Take() {
        while (QTcpSocket* in = server_.nextPendingConnection()) {
            if (down_ || in_) {
                in->abort();
                in->deleteLater();
                continue;
            }
            ++connections_;
            auto* out = new QTcpSocket;
            in_ = in;
            out_ = out;
            QObject::connect(in, &QTcpSocket::readyRead, [this, in] {
                if (in == in_) Forward(true, in->readAll());
            });
            QObject::connect(out, &QTcpSocket::readyRead, [this, out] {
                if (out == out_) Forward(false, out->readAll());
            });
            QObject::connect(in, &QTcpSocket::disconnected, [this, in] {
                if (in == in_) Closed(true);
            });
            QObject::connect(out, &QTcpSocket::disconnected, [this, out] {
                if (out == out_) Closed(false);
            });
            out->connectToHost(QHostAddress::LocalHost, target_);
            if (onConnection) onConnection();
        }
    }
    void Forward(bool hostward, const QByteArray& bytes) {
        Way& w = hostward ? toHost_ : toClient_;
        w.held += bytes.toStdString();
        if (!w.holding) PassHeld(hostward, w.held.size());
    }
    // One side closed: the other is closed once its bytes are out, and the relay takes the
    // next connection.
    void Closed(bool byClient) {
        QTcpSocket* gone = byClient ? in_.data() : out_.data();
        QTcpSocket* other = byClient ? out_.data() : in_.data();
        in_ = nullptr;
        out_ = nullptr;
        toHost_ = {};
        toClient_ = {};
        for (QTcpSocket* s : {gone, other}) {
            s->disconnect();
            QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        }
        gone->deleteLater();
        if (other->state() == QAbstractSocket::UnconnectedState) {
            other->deleteLater();
        } else {
            other->disconnectFromHost();
        }
    }

    quint16 target_;
    QTcpServer server_;
    QPointer<QTcpSocket> in_;
    QPointer<QTcpSocket> out_;
    Way toHost_;
    Way toClient_;
    bool down_ = false;
    int connections_ = 0;
};

}  // namespace parlino::testing
