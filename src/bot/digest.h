// The table as both sides of a game must see it, written the same way on either side (the
// server's hand first, the server's meld points positive), and a short digest of it. Two
// copies in step give equal texts; the trace of a game is one digest per message.
#pragma once

#include <cstdint>
#include <string>

#include "game/game.h"

namespace parlino::bot {

// Leaves out what only one side knows: the selection, the card that must be melded or may
// not be discarded, the known cards, the receive buffer.
std::string NormalisedState(const Game& g);

std::uint64_t Fnv1a(const std::string& text);

// The digest of the normalised state as 16 hexadecimal digits.
std::string StateDigest(const Game& g);

}  // namespace parlino::bot
