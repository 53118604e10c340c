// SPDX-License-Identifier: GPL-3.0-or-later
// The end-of-round check: with both secret scalars, everything the other side sent must
// follow from the deck of the 52 cards and two permutations.
#include <algorithm>

#include "fairdeal/party.h"

namespace parlino::fairdeal {

std::optional<std::string> Party::CheckRound(const Scalar& theirs) const {
    if (Commitment(theirs) != *their_key_) return "its secret does not match the key it sent";
    const Scalar their_inverse = Invert(theirs);
    const auto unmask = [](const Scalar& scalar, const Point& point) {
        return Mask(scalar, point).value_or(Point{});
    };
    if (side_ == Side::kClient) {
        // The host's deck, its mask off, must be the 52 cards in some order.
        std::set<int> cards;
        for (const Point& point : host_deck_)
            if (const auto card = CardOf(unmask(their_inverse, point))) cards.insert(*card);
        if (cards.size() != kDeckSize) return "its deck was not the 52 distinct cards";
    } else {
        // The client's deck, its mask off, must be the host's deck in another order.
        std::array<Point, kDeckSize> unmasked{};
        for (int i = 0; i < kDeckSize; ++i) unmasked[i] = unmask(their_inverse, deck_[i]);
        auto mine = host_deck_;
        std::sort(unmasked.begin(), unmasked.end());
        std::sort(mine.begin(), mine.end());
        if (unmasked != mine) return "its shuffle was not a permutation of the deck";
    }
    for (const auto& [position, point] : their_opens_)
        if (unmask(their_inverse, deck_[position]) != point)
            return "its unmasking of position " + std::to_string(position) + " was forged";
    for (const auto& [position, card] : their_shows_) {
        const auto real = CardOf(unmask(inverse_, unmask(their_inverse, deck_[position])));
        if (real != card)
            return "it showed card " + std::to_string(card) + " at position " +
                   std::to_string(position) + ", which was not the card dealt to it";
    }
    return std::nullopt;
}

}  // namespace parlino::fairdeal
