// SPDX-License-Identifier: GPL-3.0-or-later
// The table as both sides of a game must see it, written the same way on either side (the
// server's hand first, the server's meld points positive), and a short digest of it. Two
// copies in step give equal texts; the trace of a game is one digest per message.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/game.h"

namespace parlino::bot {

// Leaves out what only one side knows: the selection, the card that must be melded or may
// not be discarded, the known cards, the receive buffer; under the fair deal also the cards
// of both hands and of the stack (their sizes stay).
std::string NormalisedState(const Game& g);

std::uint64_t Fnv1a(const std::string& text);

// The digest of the normalised state as 16 hexadecimal digits: the table's columns enter it
// one by one, so a digest that is kept up to date column by column costs the same however
// many melds lie on the table.
std::string StateDigest(const Game& g);

// The same digest, kept up to date as the game goes: told of every move, it hashes again only
// the meld columns that changed since the last digest.
class RunningDigest {
public:
    void Moved(const MoveEvent& move);
    std::string Of(const Game& g);
    // How many columns have been hashed so far: about one per meld, however big the table.
    long ColumnsHashed() const { return hashed_; }

private:
    std::vector<std::uint64_t> columns_;  // each column's share of the table's hash
    std::vector<int> dirty_;              // columns told changed since the last digest
    std::uint64_t table_ = 0;             // the sum of the shares
    long hashed_ = 0;
};

}  // namespace parlino::bot
