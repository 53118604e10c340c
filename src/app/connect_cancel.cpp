// SPDX-License-Identifier: GPL-3.0-or-later
// While a connection is being made: File > "Cancel Connecting" and a Cancel button in the
// status bar give up the attempt. While a dropped opponent is awaited: the same for the wait.
#include <QAction>
#include <QMenu>
#include <QStatusBar>

#include "app/form1.h"

namespace parlino::app {

void Form1::BuildConnectCancel() {
    mnuCancelConnect_ = mnuFile->addAction("Cancel Connecting");
    mnuCancelConnect_->setObjectName("mnuCancelConnect");
    cancelConnect_ = new QPushButton("Cancel", this);
    cancelConnect_->setObjectName("cmdCancelConnect");
    statusBar()->addPermanentWidget(cancelConnect_);
    const auto cancel = [this] {
        if (connectingTo_.isEmpty()) return;
        const QString host = connectingTo_;
        connectingTo_.clear();
        connectingTimer_.stop();
        ShowConnecting(false);
        Command([&] { game_.CancelConnecting(); });
        Log("Stopped connecting to " + host + ".", {});
    };
    connect(mnuCancelConnect_, &QAction::triggered, this, cancel);
    connect(cancelConnect_, &QPushButton::clicked, this, cancel);
    ShowConnecting(false);
}

void Form1::BuildResumePanel() {
    const auto table = [this] {
        QList<QWidget*> widgets{frTable, frLocalHand, frRemoteHand, frUpPile, imgStack};
        for (display::CardImage* card : client_->findChildren<display::CardImage*>())
            if (card != imgStack) widgets.push_back(card);
        return widgets;
    };
    resumePanel_ = new ResumePanel(
        options_.resumeLink, options_.resumeEdge, game_, table,
        [this](const QString& line) { Log(line, GameLogPanel::Tone::Plain); }, this);
    statusBar()->addPermanentWidget(resumePanel_->Notice());
    statusBar()->addPermanentWidget(resumePanel_->Button());
    mnuFile->addAction(resumePanel_->Action());
}

void Form1::ShowConnecting(bool connecting) {
    if (!mnuCancelConnect_) return;
    mnuCancelConnect_->setEnabled(connecting);
    cancelConnect_->setVisible(connecting);
}

}  // namespace parlino::app
