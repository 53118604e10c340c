#include "app/score_sheet.h"

#include <QHeaderView>

namespace parlino::app {

namespace {

const QStringList kColumns = {"Round",         "You melded",      "You held",
                              "Your result",   "Your total",      "Opponent melded",
                              "Opponent held", "Opponent result", "Opponent total"};

QString Signed(int n) {
    return n > 0 ? "+" + QString::number(n) : QString::number(n);
}

QStringList Cells(int number, const RoundSummary& r) {
    return {QString::number(number),           QString::number(r.local.melded),
            QString::number(-r.local.inHand),  Signed(r.local.result),
            QString::number(r.local.total),    QString::number(r.remote.melded),
            QString::number(-r.remote.inHand), Signed(r.remote.result),
            QString::number(r.remote.total)};
}

}  // namespace

ScoreSheet::ScoreSheet(QWidget* parent) : QTableWidget(parent) {
    setObjectName("scoreSheet");
    setColumnCount(static_cast<int>(kColumns.size()));
    // Short headings keep the sheet narrow; the tooltips say them in full.
    const QStringList shortHeads = {"#",      "Melded", "Held",  "Round", "Total",
                                    "Melded", "Held",   "Round", "Total"};
    for (int c = 0; c < columnCount(); ++c) {
        auto* head = new QTableWidgetItem(shortHeads[c]);
        head->setToolTip(kColumns[c]);
        setHorizontalHeaderItem(c, head);
    }
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    horizontalHeader()->setMinimumSectionSize(20);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setToolTip("Columns 2-5: you; columns 6-9: your opponent");
    Show();
}

void ScoreSheet::AddRound(const RoundSummary& round) {
    current_.push_back(round);
    Show();
}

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
            if (cell) cells << cell->text();
        }
        rows << cells;
    }
    return rows;
}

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
            const int row = rowCount();
            insertRow(row);
            const QStringList cells = Cells(static_cast<int>(i) + 1, list[i]);
            for (int c = 0; c < cells.size(); ++c) {
                auto* cell = new QTableWidgetItem(cells[c]);
                cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                setItem(row, c, cell);
            }
        }
    };
    heading(current_.empty() ? "This game: no round settled yet" : "This game");
    rounds(current_);
    if (!lastHeading_.isEmpty()) {
        heading(lastHeading_);
        rounds(last_);
    }
}

}  // namespace parlino::app
