// SPDX-License-Identifier: GPL-3.0-or-later
#include "socket/table_edge.h"

#include <QNetworkInterface>

namespace parlino {

namespace {

// Decides whether an address belongs to the host's own networks, and gives the private table its
// timer, clock and hooks. An address is first brought to plain form, then tested against the fixed
// cases, the private ranges and last the live interfaces. A timeout goes to the table if one is
// set; an unset hook is skipped.
bool PrivateRange(const QHostAddress& a) {
    if (a.protocol() == QAbstractSocket::IPv4Protocol) {
        return a.isInSubnet(QHostAddress("10.0.0.0"), 8) ||
               a.isInSubnet(QHostAddress("172.16.0.0"), 12) ||
               a.isInSubnet(QHostAddress("192.168.0.0"), 16);
    }
    return a.isInSubnet(QHostAddress("fc00::"), 7);  // unique local addresses
}

}  // namespace

bool OnHostNetworks(const QHostAddress& given) {
    QHostAddress address = given;
    bool mapped = false;
    const quint32 v4 = address.toIPv4Address(&mapped);
    if (mapped) address = QHostAddress(v4);
    if (address.isLoopback() || address.isLinkLocal()) return true;
    // No peer on a network has the unspecified address: a socket pair this program made
    // itself (the computer opponent's) shows it.
    if (address == QHostAddress(QHostAddress::AnyIPv4) ||
        address == QHostAddress(QHostAddress::AnyIPv6))
        return true;
    if (!PrivateRange(address)) return false;
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
        if (!(i.flags() & QNetworkInterface::IsUp)) continue;
        for (const QNetworkAddressEntry& e : i.addressEntries()) {
            if (e.prefixLength() > 0 && address.isInSubnet(e.ip(), e.prefixLength())) return true;
        }
    }
    return false;
}

TableEdge::TableEdge(QObject* parent) : QObject(parent) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (table_) table_->OnTimer();
    });
    clock_.start();
}

void TableEdge::TableChanged(TableMark mark) {
    if (onMark) onMark(mark);
}

void TableEdge::TableLog(const std::string& line) {
    if (onLog) onLog(line);
}

void TableEdge::TableMessage(const std::string& text) {
    if (onMessage) onMessage(text);
}

std::optional<std::string> TableEdge::AskForCode() {
    // Without a hook the answer is an empty string, not nullopt.
    if (!onAskForCode) return std::string();
    return onAskForCode();
}

bool TableEdge::OnHostNetworks(const std::string& address) {
    if (address.empty()) return true;  // a socket without an address of its own
    // Qualified because this member hides the free function of the same name.
    return parlino::OnHostNetworks(QHostAddress(QString::fromStdString(address)));
}

void TableEdge::StartTimer(int ms) {
    timer_.start(ms);
}

void TableEdge::StopTimer() {
    timer_.stop();
}

std::int64_t TableEdge::NowMs() {
    return clock_.elapsed();
}

}  // namespace parlino
