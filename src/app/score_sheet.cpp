// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/score_sheet.h"

#include <QHeaderView>

namespace parlino::app {

namespace {

// Each round takes two lines, one for each side: the sheet stays narrow enough for the dock.
const QStringList kColumns = {"Round", "", "Melded", "Held", "Result", "Total"};

// Only a gain needs its sign added: 15 gives "+15", 0 gives "0" and -15 gives "-15".
QString Signed(int n) {
    return n > 0 ? "+" + QString::number(n) : QString::number(n);
}

// The order must match kColumns. Points held count against the side, so 30 in hand is shown as
// "-30".
QStringList Cells(const QString& round, const QString& side, const RoundFigures& f) {
    return {round,
            side,
            QString::number(f.melded),
            QString::number(-f.inHand),
            Signed(f.result),
            QString::number(f.total)};
}

}  // namespace

ScoreSheet::ScoreSheet(QWidget* parent) : QTableWidget(parent) {
    setObjectName("scoreSheet");
    setColumnCount(static_cast<int>(kColumns.size()));
    setHorizontalHeaderLabels(kColumns);
    verticalHeader()->hide();
    // The call without an index sets every section, so it has to come before the two exceptions
    // below or it would undo them.
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    Show();
}

void ScoreSheet::AddRound(const RoundSummary& round) {
    current_.push_back(round);
    Show();
}

// Only one past game is kept: its rounds replace those of the game before, and current_ is left
// empty for the next.
void ScoreSheet::EndGame(const GameResult& result) {
    last_ = current_;
    current_.clear();
    lastHeading_ = QString("Last game: %1, %2 to %3")
                       .arg(result.won ? "you won" : "your opponent won")
                       .arg(result.localTotal)
                       .arg(result.remoteTotal);
    Show();
}

void ScoreSheet::Abandon() {
    // With no round settled, the previous game's rounds and heading stay. This also keeps the
    // result when Abandon follows EndGame, which has already emptied current_.
    if (current_.empty()) return;
    last_ = current_;
    current_.clear();
    lastHeading_ = "Last game: left unfinished";
    Show();
}

QList<QStringList> ScoreSheet::Rows() const {
    QList<QStringList> rows;
    for (int r = 0; r < rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < columnCount(); ++c) {
            const QTableWidgetItem* cell = item(r, c);
            // A heading row has an item in column 0 alone; its other cells are null and are left
            // out.
            if (cell) cells << cell->text();
        }
        rows << cells;
    }
    return rows;
}

// Rebuilds the whole table from current_, last_ and lastHeading_, so whatever changes one of these
// must call it afterwards.
void ScoreSheet::Show() {
    clearSpans();
    setRowCount(0);
    const auto heading = [this](const QString& text) {
        const int row = rowCount();
        insertRow(row);
        auto* cell = new QTableWidgetItem(text);
        QFont bold = font();
        bold.setBold(true);
        cell->setFont(bold);
        setItem(row, 0, cell);
        setSpan(row, 0, 1, columnCount());
    };
    const auto rounds = [this](const std::vector<RoundSummary>& list) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            // Rounds are numbered from 1 by their place in the list. The number stands on the
            // "You" line only.
            const QString number = QString::number(i + 1);
            for (const QStringList& cells :
                 {Cells(number, "You", list[i].local), Cells("", "Opponent", list[i].remote)}) {
                const int row = rowCount();
                insertRow(row);
                for (int c = 0; c < cells.size(); ++c) {
                    auto* cell = new QTableWidgetItem(cells[c]);
                    if (c >= 2) cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                    setItem(row, c, cell);
                }
            }
        }
    };
    heading(current_.empty() ? "This game: no round settled yet" : "This game");
    rounds(current_);
    // Empty until a first game has ended or been left, and until then the sheet has no second
    // part.
    if (!lastHeading_.isEmpty()) {
        heading(lastHeading_);
        rounds(last_);
    }
}

}  // namespace parlino::app
