#include "app/port_forwarding.h"

#include <QSettings>

namespace parlino::app {

namespace {

constexpr const char* kSettingKey = "network/openPortOnRouter";

std::unique_ptr<QSettings> SettingsAt(const QString& file) {
    if (file.isEmpty()) return std::make_unique<QSettings>();
    return std::make_unique<QSettings>(file, QSettings::IniFormat);
}

}  // namespace

PortForwarding::PortForwarding(portmap::Discovery discovery, const QString& settingsFile,
                               QWidget* window)
    : QObject(nullptr),
      discovery_(std::move(discovery)),
      settingsFile_(settingsFile),
      toggle_(new QAction("Open the Port on the Router", window)),
      line_(new QLabel(window)) {
    toggle_->setObjectName("mnuOpenPort");
    toggle_->setCheckable(true);
    toggle_->setChecked(SettingsAt(settingsFile_)->value(kSettingKey, true).toBool());
    connect(toggle_, &QAction::toggled, this, &PortForwarding::Remember);
    line_->setObjectName("lblInternet");
    // Copyable, like the local addresses, for the player to pass on.
    line_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    line_->hide();
}

void PortForwarding::Open(int port) {
    if (!Enabled() || !discovery_) return;
    if (!mapper_) mapper_ = std::make_unique<portmap::PortMapper>(portmap::Settings{}, discovery_);
    open_ = true;
    line_->setText("Asking the router to open port " + QString::number(port) + "...");
    line_->show();
    mapper_->Start(port, [this](const portmap::Outcome& o) {
        QMetaObject::invokeMethod(
            this, [this, o] { Show(o); }, Qt::QueuedConnection);
    });
}

void PortForwarding::Close() {
    if (!open_) return;
    open_ = false;
    mapper_->Release();
}

void PortForwarding::Show(const portmap::Outcome& o) {
    // A report that arrives after the game ended says nothing about the next one.
    if (!open_ && o.status != portmap::Status::Removed) return;
    if (o.status == portmap::Status::Removed) {
        line_->hide();
    } else {
        line_->setText(QString::fromStdString(o.Text()));
        line_->show();
    }
    emit outcome(o);
}

void PortForwarding::Remember(bool on) {
    SettingsAt(settingsFile_)->setValue(kSettingKey, on);
    if (!on) Close();
}

}  // namespace parlino::app
