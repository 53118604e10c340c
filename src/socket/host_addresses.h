// SPDX-License-Identifier: GPL-3.0-or-later
// The addresses a host can be reached at: every non-loopback IPv4 and IPv6 address of the
// machine's running interfaces, written the way a friend types them into "Connect to a
// server".
#pragma once

#include <QHostAddress>
#include <QList>
#include <QStringList>

namespace parlino {

// IPv4 first, then IPv6; never an IPv6 link-local address (it names this machine's
// interface and reaches nobody off the link); each address once.
QList<QHostAddress> HostAddresses();
QList<QHostAddress> SortedHostAddresses(QList<QHostAddress> addresses);

// "192.168.1.5:8895", "[2001:db8::5]:8895".
QString WithPort(const QHostAddress& address, int port);

}  // namespace parlino
