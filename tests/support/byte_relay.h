// SPDX-License-Identifier: GPL-3.0-or-later
// A relay on 127.0.0.1 between a client and a host: it forwards one connection at a time and
// keeps every byte that passes either way, as a listener on the path would see them.
#pragma once

#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <string>

namespace parlino::testing {

// Forwards one connection at a time to the host, keeping what goes either way.
class Relay {
public:
    explicit Relay(quint16 target) : target_(target) {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            QTcpSocket* in = server_.nextPendingConnection();
            auto* out = new QTcpSocket(in);
            QObject::connect(in, &QTcpSocket::readyRead, [this, in, out] {
                const QByteArray b = in->readAll();
                toHost += b.toStdString();
                out->write(b);
            });
            QObject::connect(out, &QTcpSocket::readyRead, [this, in, out] {
                const QByteArray b = out->readAll();
                toClient += b.toStdString();
                in->write(b);
            });
            QObject::connect(in, &QTcpSocket::disconnected, out, &QTcpSocket::disconnectFromHost);
            QObject::connect(out, &QTcpSocket::disconnected, in, &QTcpSocket::disconnectFromHost);
            out->connectToHost(QHostAddress::LocalHost, target_);
        });
    }
    quint16 Port() const { return server_.serverPort(); }
    std::string toHost;
    std::string toClient;

private:
    quint16 target_;
    QTcpServer server_;
};

}  // namespace parlino::testing
