// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/table_privacy.h"

#include "private/invitation_code.h"
#include "private/table_texts.h"

namespace parlino::app {

namespace {

// Holds the invitation policy of a hosted table and shows the table's privacy mark. The stored
// menu choice and the current code together make up the policy sent to the table: HostForAFriend
// makes a new code, HostForTheComputer clears it. In the other direction, the edge's callbacks
// bring marks, log lines, messages and requests for a code, which go to the label and the hooks.
const char* const kKeyInvitedOnly = "host/invitedPlayersOnly";

}  // namespace

TablePrivacy::TablePrivacy(PrivateTable* table, TableEdge* edge, QSettings& settings, Hooks hooks,
                           QObject* parent)
    : QObject(parent), table_(table), settings_(settings), hooks_(std::move(hooks)) {
    toggle_ = new QAction("Invited Players Only", this);
    toggle_->setObjectName("mnuInvitedOnly");
    toggle_->setCheckable(true);
    // Set before the signal is connected, so restoring the stored choice neither writes it back
    // nor sends a policy.
    toggle_->setChecked(settings_.value(kKeyInvitedOnly, false).toBool());
    toggle_->setToolTip(
        "Ask every player for the invitation code, also on this computer's own network; a "
        "program that cannot show one is turned away.");
    connect(toggle_, &QAction::toggled, this, [this](bool on) {
        settings_.setValue(kKeyInvitedOnly, on);
        // The choice is stored in any case, but reaches the table only while there is a code. A
        // game against the computer has none, so its policy is left alone.
        if (table_ && !code_.isEmpty()) table_->SetPolicy({code_.toStdString(), on});
    });
    mark_ = new QLabel;
    mark_->setObjectName("lblTableMark");
    mark_->setTextFormat(Qt::PlainText);
    mark_->hide();
    if (!edge) return;
    edge->onMark = [this](TableMark m) { ShowMark(m); };
    edge->onLog = [this](const std::string& line) {
        if (hooks_.log) hooks_.log(QString::fromStdString(line));
    };
    edge->onMessage = [this](const std::string& text) {
        if (hooks_.message) hooks_.message(text);
    };
    edge->onAskForCode = [this]() -> std::optional<std::string> {
        if (!hooks_.askForCode) return std::string();
        return hooks_.askForCode();
    };
}

QString TablePrivacy::HostForAFriend() {
    if (!table_) return {};
    // Each call replaces the code, so the one returned last is the one in force.
    code_ = QString::fromStdString(NewInvitationCode());
    table_->SetPolicy({code_.toStdString(), toggle_->isChecked()});
    return code_;
}

void TablePrivacy::HostForTheComputer() {
    // Cleared even without a table, so that a later toggle sends no policy with an old code.
    code_.clear();
    if (table_) table_->SetPolicy({"", false, true});
}

void TablePrivacy::ShowMark(TableMark mark) {
    switch (mark) {
        case TableMark::Verified:
            mark_->setText("Private table (verified)");
            break;
        case TableMark::Unverified:
            mark_->setText("Encrypted, not verified (LAN)");
            break;
        case TableMark::Open:
            mark_->setText("Open table");
            break;
        case TableMark::None:
            mark_->clear();
            break;
    }
    const QString words = QString::fromStdString(table_text::MarkText(mark));
    mark_->setToolTip(words);
    mark_->setVisible(mark != TableMark::None);
    // Losing the mark hides the label without a log line.
    if (mark != TableMark::None && hooks_.log) hooks_.log(words);
}

}  // namespace parlino::app
