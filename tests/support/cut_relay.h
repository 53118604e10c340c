// SPDX-License-Identifier: GPL-3.0-or-later
// A relay on 127.0.0.1 between a client and a host that can cut the TCP connection (both of
// its sockets aborted, the programs untouched), keep back what goes one way so it is lost in
// the cut, pass on only part of it, and turn connections away while the link is down.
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

    // What goes one way is kept back until passed on or lost in a cut.
    void Hold(bool toHost, bool hold) {
        Way& w = toHost ? toHost_ : toClient_;
        w.holding = hold;
        if (!hold) PassHeld(toHost, w.held.size());
    }
    std::size_t Held(bool toHost) const { return (toHost ? toHost_ : toClient_).held.size(); }
    void PassHeld(bool toHost, std::size_t n) {
        Way& w = toHost ? toHost_ : toClient_;
        QTcpSocket* to = toHost ? out_.data() : in_.data();
        n = std::min(n, w.held.size());
        if (to && n > 0) to->write(w.held.data(), static_cast<qint64>(n));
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
                if (in == in_) Cut();
            });
            QObject::connect(out, &QTcpSocket::disconnected, [this, out] {
                if (out == out_) Cut();
            });
            out->connectToHost(QHostAddress::LocalHost, target_);
            if (onConnection) onConnection();
        }
    }
    void Forward(bool toHost, const QByteArray& bytes) {
        Way& w = toHost ? toHost_ : toClient_;
        w.held += bytes.toStdString();
        if (!w.holding) PassHeld(toHost, w.held.size());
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
