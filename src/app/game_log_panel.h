// SPDX-License-Identifier: GPL-3.0-or-later
// The side panel of the main window: the addresses a host gives out (each with a copy
// button), the figures of the last round and game, the session's tally, and the game log,
// one line per move and result, newest at the bottom and followed (see GameLogView).
#pragma once

#include <QLabel>
#include <QStringList>
#include <QVBoxLayout>
#include <QWidget>

#include "app/game_log_view.h"
#include "display/card_image.h"
#include "game/outcomes.h"

namespace parlino::app {

class GameLogPanel : public QWidget {
    Q_OBJECT
public:
    enum class Tone { Plain, Opponent, Result };

    explicit GameLogPanel(QWidget* parent = nullptr);

    // The addresses to reach this host at; none hides the box.
    void ShowAddresses(const QStringList& addresses);
    // One more line under the addresses (e.g. the address the router forwards from the
    // internet); copyText is what its button copies, the line itself when empty. An empty
    // line removes it.
    void SetExtraAddressLine(const QString& line, const QString& copyText = {});
    QStringList AddressLines() const;

    void ShowRound(const RoundSummary& round);
    void ShowGame(const GameResult& result);
    void ShowTally(const QString& words);

    void AddLine(const QString& line, Tone tone);
    QStringList Lines() const;
    // The figures as shown: row 0 you, row 1 your opponent; columns melded, held (the hand's
    // points, counted against), round, total.
    QString Figure(int row, int column) const;
    QString GameLine() const { return gameLine_->text(); }
    QString TallyLine() const { return tally_->text(); }
    bool AddressesShown() const { return !addresses_->isHidden(); }
    GameLogView& Log() { return *log_; }
    const GameLogView& Log() const { return *log_; }

    // The log keeps the session's last lines only, so a long session stays light.
    static constexpr int kMaxLines = 20000;

signals:
    // An address was put on the clipboard.
    void Copied(const QString& text);

private:
    void RebuildAddresses();

    display::Frame* addresses_;
    QVBoxLayout* addressRows_;
    QStringList shownAddresses_;
    QString extraLine_, extraCopy_;
    display::Frame* round_;
    QLabel* figures_[2][4];
    QLabel* gameLine_;
    QLabel* tally_;
    GameLogView* log_;
};

}  // namespace parlino::app
