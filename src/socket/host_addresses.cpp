// SPDX-License-Identifier: GPL-3.0-or-later
#include "socket/host_addresses.h"

#include <QNetworkInterface>
#include <algorithm>

namespace parlino {

namespace {

// Sort key, lowest first: 0 for ordinary IPv4, 1 for link-local IPv4, 2 for the rest, which is
// only IPv6 once SortedHostAddresses has filtered the list.
int Rank(const QHostAddress& a) {
    if (a.protocol() == QAbstractSocket::IPv4Protocol) return a.isLinkLocal() ? 1 : 0;
    return 2;
}

}  // namespace

QList<QHostAddress> SortedHostAddresses(QList<QHostAddress> addresses) {
    QList<QHostAddress> out;
    for (const QHostAddress& a : addresses) {
        // An address found on two interfaces keeps its first place only.
        if (a.isNull() || a.isLoopback() || out.contains(a)) continue;
        // An IPv6 link-local address works only on this link and names this machine's
        // interface: a friend elsewhere cannot use it.
        if (a.protocol() == QAbstractSocket::IPv6Protocol && a.isLinkLocal()) continue;
        if (a.protocol() != QAbstractSocket::IPv4Protocol &&
            a.protocol() != QAbstractSocket::IPv6Protocol) {
            continue;
        }
        out << a;
    }
    // The sort must be stable: addresses of equal rank stay in the order they came in.
    std::stable_sort(out.begin(), out.end(), [](const QHostAddress& x, const QHostAddress& y) {
        return Rank(x) < Rank(y);
    });
    return out;
}

QList<QHostAddress> HostAddresses() {
    QList<QHostAddress> all;
    for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
        const auto flags = nic.flags();
        // An interface has to be both up and running, since one that is up may still have no
        // working link.
        if (!flags.testFlag(QNetworkInterface::IsUp) ||
            !flags.testFlag(QNetworkInterface::IsRunning) ||
            flags.testFlag(QNetworkInterface::IsLoopBack)) {
            continue;
        }
        // Addresses are gathered unfiltered here; SortedHostAddresses drops loopback, duplicate
        // and IPv6 link-local ones.
        for (const QNetworkAddressEntry& entry : nic.addressEntries()) all << entry.ip();
    }
    return SortedHostAddresses(all);
}

QString WithPort(const QHostAddress& address, int port) {
    const QString text = address.toString();
    // IPv6 text has colons of its own, so brackets mark where the address ends and the port
    // begins.
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        return "[" + text + "]:" + QString::number(port);
    }
    return text + ":" + QString::number(port);
}

}  // namespace parlino
