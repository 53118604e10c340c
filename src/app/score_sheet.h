// SPDX-License-Identifier: GPL-3.0-or-later
// The score sheet: every round of the current game and of the last one, a line for each side
// with its points melded, held, the round's result and the running total.
#pragma once

#include <QTableWidget>
#include <vector>

#include "game/outcomes.h"

namespace parlino::app {

class ScoreSheet : public QTableWidget {
    Q_OBJECT
public:
    explicit ScoreSheet(QWidget* parent = nullptr);

    void AddRound(const RoundSummary& round);
    // The game is over: its rounds move under a heading that names the winner.
    void EndGame(const GameResult& result);
    // The game was left unfinished for a new one.
    void Abandon();

    // What the sheet shows, row by row: the cells' texts (a heading is one cell).
    QList<QStringList> Rows() const;

private:
    void Show();

    std::vector<RoundSummary> current_;
    std::vector<RoundSummary> last_;
    QString lastHeading_;
};

}  // namespace parlino::app
