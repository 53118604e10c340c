// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/resume_panel.h"

#include <QGraphicsColorizeEffect>
#include <utility>

#include "game/texts.h"
#include "resume/public_state.h"

namespace parlino::app {

// Switches a window between play and waiting for a dropped opponent. The constructor builds the
// notice, button and menu action, then hangs callbacks on the edge: onWait drives ShowWaiting,
// onCountdown rewrites the notice, and both controls lead to GiveUp, which passes the request to
// the link. The callbacks hold this panel and the game by reference, so both must outlive any call
// the edge makes.
ResumePanel::ResumePanel(resume::ResumeLink* link, ResumeEdge* edge, const Game& game,
                         std::function<QList<QWidget*>()> table,
                         std::function<void(const QString&)> log, QWidget* window)
    : QObject(window), link_(link), table_(std::move(table)), log_(std::move(log)) {
    notice_ = new QLabel(window);
    notice_->setObjectName("lblConnectionLost");
    notice_->setTextFormat(Qt::PlainText);
    button_ = new QPushButton("Stop Waiting", window);
    button_->setObjectName("cmdStopWaiting");
    button_->setToolTip(QString::fromStdString(text::kGiveUpWaiting));
    action_ = new QAction(QString::fromStdString(text::kGiveUpWaiting), this);
    action_->setObjectName("mnuStopWaiting");
    connect(button_, &QPushButton::clicked, this, [this] { GiveUp(); });
    connect(action_, &QAction::triggered, this, [this] { GiveUp(); });
    // Runs before the test of edge, so a panel without one also starts with its notice hidden and
    // its action off.
    ShowWaiting(false);
    if (!edge) return;
    edge->publicTable = [&game] {
        return resume::PublicState(game.State(), game.Melds(), game.State().Role == kServer);
    };
    edge->onWait = [this](bool waiting) { ShowWaiting(waiting); };
    edge->onCountdown = [this](const std::string& text) {
        notice_->setText(QString::fromStdString(text));
    };
    edge->onLog = [this](const std::string& line) {
        if (log_) log_(QString::fromStdString(line));
    };
}

void ResumePanel::ShowWaiting(bool waiting) {
    waiting_ = waiting;
    notice_->setVisible(waiting);
    button_->setVisible(waiting);
    action_->setEnabled(waiting);
    if (waiting) notice_->setText(QString::fromStdString(text::kConnectionLost));
    // Emptying the list first means a repeated ShowWaiting(true) restores the old widgets, then
    // greys a fresh set. A widget deleted during the wait reads as null here.
    for (const QPointer<QWidget>& w : std::exchange(greyed_, {})) {
        if (!w) continue;
        w->setEnabled(true);
        w->setGraphicsEffect(nullptr);
    }
    if (!waiting || !table_) return;
    for (QWidget* w : table_()) {
        w->setEnabled(false);
        auto* grey = new QGraphicsColorizeEffect(w);
        grey->setColor(Qt::gray);
        grey->setStrength(0.85);
        w->setGraphicsEffect(grey);
        greyed_.push_back(w);
    }
}

void ResumePanel::GiveUp() {
    // Does not clear waiting_ itself: the table stays greyed until ShowWaiting(false) runs.
    if (link_ && waiting_) link_->GiveUp();
}

}  // namespace parlino::app
