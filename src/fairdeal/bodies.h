// SPDX-License-Identifier: GPL-3.0-or-later
// The fair deal's message bodies, written and read. Every body is text of the form
// P:FD:<kind>:<fields>, points and scalars in hexadecimal, and no body is longer than
// kMaxBody bytes (the whole deck travels in two halves).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <variant>

#include "fairdeal/group.h"

namespace parlino::fairdeal {

constexpr std::size_t kMaxBody = 2400;
constexpr int kHalfDeck = kDeckSize / 2;

// P:FD:KEY:<point> - the commitment to the sender's secret scalar for the round.
struct KeyBody {
    Point commitment;
};
// P:FD:DECK:<H|C>:<0|1>:<26 points> - one half of the deck as the host (H) or the client
// (C) masked and shuffled it.
struct DeckBody {
    bool by_host = true;
    int half = 0;
    std::array<Point, kHalfDeck> points;
};
// P:FD:OPEN:<position>:<point> - the sender's mask taken off one position, for the receiver.
struct OpenBody {
    int position = 0;
    Point unmasked;
};
// P:FD:SHOW:<position>:<card> - the sender shows the card it holds at a position face up.
struct ShowBody {
    int position = 0;
    int card = 0;
};
// P:FD:SECRET:<scalar> - the sender's secret scalar, at the end of the round.
struct SecretBody {
    Scalar secret;
};
// Anything else: why it is no fair-deal body.
struct BadBody {
    std::string reason;
};

using Body = std::variant<KeyBody, DeckBody, OpenBody, ShowBody, SecretBody>;
using Parsed = std::variant<KeyBody, DeckBody, OpenBody, ShowBody, SecretBody, BadBody>;

std::string Write(const Body& body);
Parsed Parse(std::string_view text);

}  // namespace parlino::fairdeal
