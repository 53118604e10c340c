// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/game_log_panel.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace parlino::app {

namespace {

// Builds the side panel once in the constructor and afterwards only changes texts, visibility and
// the address rows. Both address setters store what they are given and then have RebuildAddresses
// make the rows anew from that shared state, so they can be called in either order. The round,
// game and tally setters write straight into labels that already exist, replacing what stood
// there. Log lines go on to the GameLogView, with the tone turned into a character format. The
// getters read the texts back from the widgets, so they report what is shown and not a separate
// copy.
QString Signed(int n) {
    return n > 0 ? "+" + QString::number(n) : QString::number(n);
}

QLabel* Cell(const QString& text, QWidget* parent, bool bold = false) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (bold) {
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
    return label;
}

}  // namespace

GameLogPanel::GameLogPanel(QWidget* parent) : QWidget(parent) {
    setObjectName("gameLogPanel");
    auto* layout = new QVBoxLayout(this);

    // The box starts hidden, and RebuildAddresses alone decides from then on whether it shows.
    addresses_ = new display::Frame("Others reach this game at", this);
    addresses_->setObjectName("hostAddresses");
    addressRows_ = new QVBoxLayout(addresses_);
    addresses_->hide();
    layout->addWidget(addresses_);

    round_ = new display::Frame("Last round", this);
    round_->setObjectName("roundSummary");
    auto* grid = new QGridLayout(round_);
    const char* const heads[] = {"Melded", "Held", "Round", "Total"};
    // Grid row 0 holds the heads and column 0 the names, so figure [r][c] sits at grid cell (r +
    // 1, c + 1).
    for (int c = 0; c < 4; ++c) grid->addWidget(Cell(heads[c], round_, true), 0, c + 1);
    const char* const rows[] = {"You", "Opponent"};
    for (int r = 0; r < 2; ++r) {
        auto* name = new QLabel(rows[r], round_);
        name->setTextFormat(Qt::PlainText);
        grid->addWidget(name, r + 1, 0);
        for (int c = 0; c < 4; ++c) {
            // A dash stands in each cell until the first ShowRound; only column 3, the total, is
            // bold.
            figures_[r][c] = Cell(QString::fromUtf8("\u2013"), round_, c == 3);
            grid->addWidget(figures_[r][c], r + 1, c + 1);
        }
    }
    gameLine_ = new QLabel(round_);
    gameLine_->setObjectName("gameResult");
    gameLine_->setTextFormat(Qt::PlainText);
    gameLine_->setWordWrap(true);
    QFont bold = gameLine_->font();
    bold.setBold(true);
    gameLine_->setFont(bold);
    gameLine_->hide();
    // Five columns wide: the name column and the four figures.
    grid->addWidget(gameLine_, 3, 0, 1, 5);
    tally_ = new QLabel("This session: no round played yet.", round_);
    tally_->setObjectName("sessionTally");
    tally_->setTextFormat(Qt::PlainText);
    tally_->setWordWrap(true);
    grid->addWidget(tally_, 4, 0, 1, 5);
    layout->addWidget(round_);

    log_ = new GameLogView(kMaxLines, this);
    log_->setObjectName("gameLog");
    // The only stretch factor in the panel, so the log takes the spare height.
    layout->addWidget(log_, 1);

    auto* legend = new QLabel(
        "Amber rings: your opponent's last turn. Stripe beside a meld: white, laid by you; "
        "blue, by your opponent.",
        this);
    legend->setObjectName("marksLegend");
    legend->setTextFormat(Qt::PlainText);
    legend->setWordWrap(true);
    layout->addWidget(legend);
}

void GameLogPanel::ShowAddresses(const QStringList& addresses) {
    shownAddresses_ = addresses;
    RebuildAddresses();
}

// Both parts are kept even while no address is shown, so the line appears as soon as ShowAddresses
// brings one.
void GameLogPanel::SetExtraAddressLine(const QString& line, const QString& copyText) {
    extraLine_ = line;
    extraCopy_ = copyText.isEmpty() ? line : copyText;
    RebuildAddresses();
}

void GameLogPanel::RebuildAddresses() {
    // A layout item does not own its widget, so both are deleted. The widget goes at once rather
    // than later, as AddressLines searches the children by name and would still find the old rows.
    while (QLayoutItem* item = addressRows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QList<QPair<QString, QString>> rows;
    for (const QString& a : shownAddresses_) rows.append({a, a});
    // The extra line never stands alone: with no addresses the list stays empty and the box is
    // hidden.
    if (!shownAddresses_.isEmpty() && !extraLine_.isEmpty()) rows.append({extraLine_, extraCopy_});
    for (const auto& [shown, copy] : rows) {
        auto* row = new QWidget(addresses_);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        // An address fits the panel's width; a longer sentence (the router's outcome) wraps
        // instead of being cut, and its Copy button still copies just the address.
        QWidget* text;
        if (shown == copy) {
            auto* edit = new QLineEdit(shown, row);
            edit->setReadOnly(true);
            // A text longer than the field then shows its beginning, not its end.
            edit->setCursorPosition(0);
            text = edit;
        } else {
            auto* label = new QLabel(shown, row);
            label->setWordWrap(true);
            label->setTextFormat(Qt::PlainText);
            label->setTextInteractionFlags(Qt::TextSelectableByMouse);
            text = label;
        }
        text->setObjectName("addressLine");
        text->setToolTip(shown);
        auto* button = new QToolButton(row);
        button->setObjectName("copyAddress");
        button->setText("Copy");
        button->setToolTip("Copy " + copy + " to the clipboard");
        // The text is captured by value because the list of rows is gone when the button is
        // clicked.
        connect(button, &QToolButton::clicked, this, [this, copy] {
            QGuiApplication::clipboard()->setText(copy);
            emit Copied(copy);
        });
        h->addWidget(text, 1);
        h->addWidget(button);
        addressRows_->addWidget(row);
    }
    addresses_->setVisible(!rows.isEmpty());
}

QStringList GameLogPanel::AddressLines() const {
    QStringList lines;
    for (const QWidget* w : addresses_->findChildren<QWidget*>("addressLine")) {
        // Rows come in two widget kinds under one object name; just one of the two casts succeeds
        // for each.
        if (const auto* edit = qobject_cast<const QLineEdit*>(w)) lines << edit->text();
        if (const auto* label = qobject_cast<const QLabel*>(w)) lines << label->text();
    }
    return lines;
}

void GameLogPanel::ShowRound(const RoundSummary& round) {
    const RoundFigures* sides[] = {&round.local, &round.remote};
    for (int r = 0; r < 2; ++r) {
        figures_[r][0]->setText(QString::number(sides[r]->melded));
        // Held points count against the player, so 25 in hand reads "-25", while 0 stays "0".
        figures_[r][1]->setText(QString::number(-sides[r]->inHand));
        // A gain carries its plus sign: 40 reads "+40", -15 reads "-15".
        figures_[r][2]->setText(Signed(sides[r]->result));
        figures_[r][3]->setText(QString::number(sides[r]->total));
    }
    // The round's results are compared, not the totals, so a player who is behind in the game can
    // still have won the round.
    const char* outcome = round.local.result > round.remote.result   ? "you won it"
                          : round.local.result < round.remote.result ? "your opponent won it"
                                                                     : "tied";
    round_->setTitle(QString("Last round: ") + outcome);
}

void GameLogPanel::ShowGame(const GameResult& result) {
    // The local total comes first whoever won, as in "Last game: your opponent won, 320 to 510."
    gameLine_->setText(QString("Last game: %1, %2 to %3.")
                           .arg(result.won ? "you won" : "your opponent won")
                           .arg(result.localTotal)
                           .arg(result.remoteTotal));
    gameLine_->show();
}

void GameLogPanel::ShowTally(const QString& words) {
    tally_->setText(words);
}

void GameLogPanel::AddLine(const QString& line, Tone tone) {
    QTextCharFormat format;
    // Tone::Plain matches neither test and keeps the default format.
    if (tone == Tone::Opponent) format.setForeground(QColor(13, 71, 161));
    if (tone == Tone::Result) format.setFontWeight(QFont::Bold);
    log_->AddLine(line, format);
}

QStringList GameLogPanel::Lines() const {
    return log_->Lines();
}

// The row must be 0 or 1 and the column 0 to 3, as both index the array directly.
QString GameLogPanel::Figure(int row, int column) const {
    return figures_[row][column]->text();
}

}  // namespace parlino::app
