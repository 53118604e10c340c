// SPDX-License-Identifier: GPL-3.0-or-later
// The game log's words: every move, round and game told in one plain sentence with the
// cards' names, from the typed outcomes the game reports. Knows nothing of Qt.
#pragma once

#include <string>
#include <vector>

#include "game/outcomes.h"
#include "game/table_state.h"

namespace parlino::app {

// "Four, Five and Six of Clubs" for cards of one suit, in rank order (the Ace after a King),
// "Seven of Hearts and Seven of Spades" for others, in the order given.
std::string CardList(const std::vector<Integer>& cards);

// What a meld column is, seen by the reader: "your diamond run", "your opponent's set of
// Sevens".
std::string MeldWords(const std::vector<Integer>& column, Side owner);

// One sentence for a move. owner: who laid the column a lay-off went onto; column: that
// column's cards after the move.
std::string MoveWords(const MoveEvent& move, const std::vector<Integer>& column, Side owner);

std::string RoundWords(const RoundSummary& round);
// How a round ended: the melds on the table with who laid them, and both hands.
std::string FinalTableWords(const TableState& st, const MeldTable& melds);
std::string GameWords(const GameResult& game);

// The session so far: rounds and games, won, lost and tied.
struct SessionTally {
    int roundsWon = 0, roundsLost = 0, roundsTied = 0;
    int gamesWon = 0, gamesLost = 0;

    void Add(const RoundSummary& round);
    void Add(const GameResult& game);
    std::string Words() const;
    bool operator==(const SessionTally&) const = default;
};

}  // namespace parlino::app
