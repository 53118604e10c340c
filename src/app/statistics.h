// SPDX-License-Identifier: GPL-3.0-or-later
// What the player has won and lost over every run: per computer level and against friends,
// the games and rounds won, lost and tied, the best round and the streaks of games.
#pragma once

#include <QString>
#include <QStringList>

#include "game/outcomes.h"

class QSettings;

namespace parlino::app {

struct Record {
    int gamesWon = 0, gamesLost = 0;
    int roundsWon = 0, roundsLost = 0, roundsTied = 0;
    int bestRound = 0;      // the highest result of one round (0 before any round was won)
    int streak = 0;         // games in a row: won (positive) or lost (negative)
    int longestStreak = 0;  // the most games won in a row

    void Add(const RoundSummary& round);
    void Add(const GameResult& game);
    bool Empty() const { return gamesWon + gamesLost + roundsWon + roundsLost + roundsTied == 0; }
    bool operator==(const Record&) const = default;
};

// The opponents a record is kept for: the computer's levels by their ids, and "friend".
inline const QString kFriend = "friend";

Record LoadRecord(QSettings& settings, const QString& opponent);
void SaveRecord(QSettings& settings, const QString& opponent, const Record& record);

// One paragraph per opponent with a record, in plain words; a line saying so when none.
QStringList StatisticsWords(QSettings& settings);

}  // namespace parlino::app
