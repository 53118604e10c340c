// SPDX-License-Identifier: GPL-3.0-or-later
// The window's side of a game that waits for a dropped opponent: the table greyed with its
// moves off (the chat stays), the notice with the time left in the status bar, and the
// button and File menu entry that stop waiting at once.
#pragma once

#include <QAction>
#include <QLabel>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <functional>

#include "game/game.h"
#include "socket/resume_edge.h"

namespace parlino::app {

class ResumePanel : public QObject {
    Q_OBJECT
public:
    // link and edge may be null (a window without them, in tests): nothing then waits.
    // table: the widgets of the table as they are when the wait begins (their cards come and
    // go with the game).
    ResumePanel(resume::ResumeLink* link, ResumeEdge* edge, const Game& game,
                std::function<QList<QWidget*>()> table, std::function<void(const QString&)> log,
                QWidget* window);

    QLabel* Notice() const { return notice_; }
    QPushButton* Button() const { return button_; }
    QAction* Action() const { return action_; }
    bool Waiting() const { return waiting_; }

private:
    void ShowWaiting(bool waiting);
    void GiveUp();

    resume::ResumeLink* link_;
    std::function<QList<QWidget*>()> table_;
    QList<QPointer<QWidget>> greyed_;
    std::function<void(const QString&)> log_;
    QLabel* notice_;
    QPushButton* button_;
    QAction* action_;
    bool waiting_ = false;
};

}  // namespace parlino::app
