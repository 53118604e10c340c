// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/port_forwarding.h"

#include <QWidget>

namespace parlino::app {

namespace {

const char* const kKeyOpenPort = "network/openPortOnRouter";

}  // namespace

PortForwarding::PortForwarding(portmap::Discovery discovery, QSettings& settings, QWidget* window)
    : QObject(nullptr),
      discovery_(std::move(discovery)),
      settings_(settings),
      toggle_(new QAction("Open the Port on the Router", window)) {
    toggle_->setObjectName("mnuOpenPort");
    toggle_->setCheckable(true);
    toggle_->setChecked(settings_.value(kKeyOpenPort, true).toBool());
    // Connected after the stored choice is restored, so restoring it doesn't run Remember.
    connect(toggle_, &QAction::toggled, this, &PortForwarding::Remember);
}

void PortForwarding::Open(int port) {
    hostingPort_ = port;
    if (!Enabled() || !discovery_) return;
    if (!mapper_) mapper_ = std::make_unique<portmap::PortMapper>(portmap::Settings{}, discovery_);
    open_ = true;
    emit lineChanged("Asking the router to open port " + QString::number(port) + "...", {});
    mapper_->Start(port, [this](const portmap::Outcome& o) {
        QMetaObject::invokeMethod(
            this, [this, o] { Show(o); }, Qt::QueuedConnection);
    });
}

void PortForwarding::Close() {
    hostingPort_ = 0;
    if (!open_) return;
    open_ = false;
    mapper_->Release();
    emit lineChanged({}, {});
}

void PortForwarding::Show(const portmap::Outcome& o) {
    // A report that arrives after the game ended says nothing about the next one.
    if (!open_ || o.status == portmap::Status::Removed) return;
    // Only the address and the port checked as such come from the router's answer.
    const QString line = QString::fromStdString(o.Text());
    // The Copy button gives the address a friend types in.
    const QString copy =
        o.status == portmap::Status::Mapped
            ? QString::fromStdString(o.externalAddress) + ":" + QString::number(o.externalPort)
            : line;
    emit lineChanged(line, copy);
    emit told(line);
}

void PortForwarding::Remember(bool on) {
    settings_.setValue(kKeyOpenPort, on);
    if (!on) {
        const int port = hostingPort_;
        Close();
        hostingPort_ = port;  // switched on again, it opens the port of the same hosting
    } else if (hostingPort_ != 0 && !open_) {
        // Switched on while hosting: the router is asked now, not at the next hosting.
        Open(hostingPort_);
    }
}

}  // namespace parlino::app
