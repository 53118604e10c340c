// SPDX-License-Identifier: GPL-3.0-or-later
// The moves the computer opponent can make, the ones the rules allow in the present position,
// and making a move through the same clicks the window would send.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/move.h"
#include "game/oracle.h"

namespace parlino::bot {

// The moves of the game itself: the bot lists, judges and plays the same values.
using Move = parlino::Move;

std::string Describe(const Move& move);

// What the bot may look at: its own hand and everything on the table, never the opponent's
// hand or the order of the stack.
// The seat is the one that chooses: the core's local seat in a game, either seat in a playout
// of the search, which plays both on one table.
struct View {
    const TableState& st;
    const MeldTable& table;
    bool settled = false;
    Side seat = Side::Local;
    // For the remote seat, the cards it saw the local seat take from the up pile, one bit per
    // code (the state records only those the local seat saw, in KnownCards).
    std::uint64_t takenByOther = 0;
    // The cards of each column of `table` (Columns), when the caller keeps them; none: made
    // from the table when asked.
    const std::vector<MeldCards>* columns = nullptr;

    // A draw whose card is still on its way is no time to choose another move.
    static View Of(const Game& g) {
        return {g.State(), g.Melds(), g.RoundSettled() || g.AwaitingCard()};
    }
    std::vector<Integer> Hand() const;
    // The other seat's cards this seat saw it take, in code order (some may be gone since),
    // into `cards`, whose room the caller may keep.
    void SeenTaken(std::vector<Integer>& cards) const;
    bool ToDraw() const {
        return !settled && rules::PhaseOf(st) == rules::Phase{rules::Phase::Step::Draw, seat};
    }
    bool ToPlay() const {
        return !settled && rules::PhaseOf(st) == rules::Phase{rules::Phase::Step::Play, seat};
    }
};

// The draws the rules allow (rules::LegalMoves): the stack while it holds cards, the top of
// the up pile, and a card below the top only when it can really be laid down afterwards.
std::vector<Move> LegalDraws(const View& v);

// New melds that can be made from `hand` (sets of three or four, runs of three or more); with
// a card that must be melded, only those that include it.
std::vector<Move> MeldsFrom(const std::vector<Integer>& hand, Integer mustMeld);

// The cards of every column of the table, column by column.
std::vector<MeldCards> Columns(const MeldTable& table);

// Lay-offs of cards of `hand` onto the table's `columns`; one move per way of extending a
// column, each extension as a whole.
std::vector<Move> LayOffsFrom(const std::vector<Integer>& hand,
                              const std::vector<MeldCards>& columns, Integer mustMeld);

// Every move allowed once the player has drawn (rules::LegalMoves): melds, lay-offs and
// discards.
std::vector<Move> LegalPlays(const View& v);

// Makes the move with the window's clicks; the Screen must answer Yes to the confirmation.
void Perform(Game& g, const Move& move);

}  // namespace parlino::bot
