// SPDX-License-Identifier: GPL-3.0-or-later
#include "fairdeal/party.h"

#include <sodium.h>

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace parlino::fairdeal {

namespace {

// The shuffle works down from the last slot, swapping slot i with one drawn from 0..i. The bound
// of randombytes_uniform is exclusive, hence i + 1: a slot may stay where it is, which an even
// choice among all orders needs.
Order RandomOrder() {
    StartSodium();
    Order order{};
    std::iota(order.begin(), order.end(), 0);
    for (int i = kDeckSize - 1; i > 0; --i)
        std::swap(order[i], order[randombytes_uniform(static_cast<std::uint32_t>(i + 1))]);
    return order;
}

// Points compare byte by byte in the set, so a repeated encoding leaves it smaller than the deck.
bool Distinct(const std::array<Point, kDeckSize>& deck) {
    return std::set<Point>(deck.begin(), deck.end()).size() == deck.size();
}

std::string Index(int value) {
    return std::to_string(value);
}

}  // namespace

Party::Party(Side side) : Party(side, RandomScalar(), RandomOrder()) {}

// Scalar multiplication commutes, so inverse_ takes this side's mask off a point whichever side
// masked it last.
Party::Party(Side side, const Scalar& secret, const Order& order)
    : side_(side), secret_(secret), inverse_(Invert(secret)), order_(order) {
    // Sorted, a permutation reads 0..51. A repeated or out-of-range entry throws here, because
    // MaskAndShuffle uses the entries as indexes without a check.
    Order sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < kDeckSize; ++i)
        if (sorted[i] != i) throw std::invalid_argument("the shuffle is no permutation");
}

// With order_[0] = 17, position 0 gets entry 17 of `deck`, masked. `deck` and `into` must be
// different arrays, since entries are still read after earlier positions have been written.
std::vector<std::string> Party::MaskAndShuffle(const std::array<Point, kDeckSize>& deck,
                                               std::array<Point, kDeckSize>& into) const {
    for (int i = 0; i < kDeckSize; ++i) {
        const auto masked = Mask(secret_, deck[order_[i]]);
        if (!masked) throw std::logic_error("a deck point did not mask");
        into[i] = *masked;
    }
    // The key goes first: the receiving side refuses a deck that comes before it.
    std::vector<std::string> bodies{Write(KeyBody{Commitment(secret_)})};
    for (int half = 0; half < 2; ++half) {
        DeckBody body{side_ == Side::kHost, half, {}};
        std::copy_n(into.begin() + half * kHalfDeck, kHalfDeck, body.points.begin());
        bodies.push_back(Write(body));
    }
    return bodies;
}

// The host masks the plain card points, in card order. The client gets an empty list here and
// sends its key and deck from Take(DeckBody), once the host's deck is whole.
std::vector<std::string> Party::Start() {
    if (side_ != Side::kHost) return {};
    std::array<Point, kDeckSize> cards{};
    for (int i = 0; i < kDeckSize; ++i) cards[i] = CardPoint(i);
    return MaskAndShuffle(cards, host_deck_);
}

Reply Party::Receive(std::string_view text) {
    Reply reply;
    if (refused_) {
        reply.refusal = *refused_;
        return reply;
    }
    const Parsed parsed = Parse(text);
    if (const auto* bad = std::get_if<BadBody>(&parsed)) {
        reply.refusal = "it sent a broken fair-deal body (" + bad->reason + ")";
    } else if (const auto* key = std::get_if<KeyBody>(&parsed)) {
        reply.refusal = Take(*key);
    } else if (const auto* deck = std::get_if<DeckBody>(&parsed)) {
        reply.refusal = Take(*deck, reply.bodies);
    } else if (const auto* open = std::get_if<OpenBody>(&parsed)) {
        reply.refusal = Take(*open);
    } else if (const auto* show = std::get_if<ShowBody>(&parsed)) {
        reply.refusal = Take(*show);
    } else {
        reply.refusal = Take(std::get<SecretBody>(parsed));
    }
    // The first refusal is kept and repeated for every later body, so whatever a failed Take had
    // already changed is not built upon. No replies go out with a refusal.
    if (reply.refusal) {
        refused_ = reply.refusal;
        reply.bodies.clear();
    }
    return reply;
}

std::optional<std::string> Party::Take(const KeyBody& body) {
    if (their_key_) return "it sent its key twice";
    their_key_ = body.commitment;
    return std::nullopt;
}

// The two halves may come in either order. The client gathers the host's deck in host_deck_ and
// answers with its own masking of it in deck_; the host gathers that answer in deck_. Both sides
// then hold the same deck_, the one positions refer to.
std::optional<std::string> Party::Take(const DeckBody& body, std::vector<std::string>& replies) {
    const bool from_host = side_ == Side::kClient;
    if (body.by_host != from_host) return "it sent a deck of the wrong side";
    if (!their_key_) return "it sent its deck before its key";
    if (dealt_ || halves_.count(body.half)) return "it sent half of its deck twice";
    halves_.insert(body.half);
    auto& deck = from_host ? host_deck_ : deck_;
    std::copy(body.points.begin(), body.points.end(), deck.begin() + body.half * kHalfDeck);
    if (halves_.size() < 2) return std::nullopt;
    // Only repeats can be seen now, as the points are still masked. Whether they are the right
    // cards waits for CheckRound.
    if (!Distinct(deck)) return "its deck holds the same card twice";
    if (from_host) replies = MaskAndShuffle(host_deck_, deck_);
    dealt_ = true;
    return std::nullopt;
}

// The point sent should carry this side's mask alone, so inverse_ brings it back to a card's fixed
// point. The point itself is kept too, because only their scalar, at the round's end, can prove it
// came from this position.
std::optional<std::string> Party::Take(const OpenBody& body) {
    if (!dealt_) return "it opened a position before the deal";
    if (checked_) return "it opened a position after the round";
    if (their_opens_.count(body.position))
        return "it opened position " + Index(body.position) + " twice";
    const auto point = Mask(inverse_, body.unmasked);
    const auto card = point ? CardOf(*point) : std::nullopt;
    if (!card) return "its unmasking of position " + Index(body.position) + " is no card";
    // One card cannot lie in two places: if card 7 is known at position 3, an unmasking of
    // position 10 that gives 7 is refused.
    const auto elsewhere = PositionOf(*card);
    if (elsewhere && *elsewhere != body.position)
        return "its unmasking of position " + Index(body.position) + " gives card " + Index(*card) +
               ", which is at position " + Index(*elsewhere);
    // A show may have come before this opening, and the two must then agree.
    const auto shown = their_shows_.find(body.position);
    if (shown != their_shows_.end() && shown->second != *card)
        return "it showed card " + Index(shown->second) + " at position " + Index(body.position) +
               ", which holds card " + Index(*card);
    their_opens_.emplace(body.position, body.unmasked);
    opened_to_me_.emplace(body.position, *card);
    return std::nullopt;
}

// A show is a bare claim without proof. It is held against what this side knows now and against
// the real deck in CheckRound.
std::optional<std::string> Party::Take(const ShowBody& body) {
    if (!dealt_) return "it showed a card before the deal";
    if (checked_) return "it showed a card after the round";
    if (!opened_to_them_.count(body.position))
        return "it showed card " + Index(body.card) + " at position " + Index(body.position) +
               ", which was never dealt to it";
    const auto known = Known(body.position);
    if (known && *known != body.card)
        return "it showed card " + Index(body.card) + " at position " + Index(body.position) +
               ", which holds card " + Index(*known);
    const auto elsewhere = PositionOf(body.card);
    if (elsewhere && *elsewhere != body.position)
        return "it showed card " + Index(body.card) + " at position " + Index(body.position) +
               ", but that card is at position " + Index(*elsewhere);
    // A repeated show gets this far only with the same card, so it overwrites nothing different.
    their_shows_[body.position] = body.card;
    return std::nullopt;
}

// CheckRound can read their key because dealt_ implies it came. The secret is stored only when the
// round passes, so checked_ guarantees that CardAt finds it.
std::optional<std::string> Party::Take(const SecretBody& body) {
    if (!dealt_) return "it sent its secret before the deal";
    if (checked_) return "it sent its secret twice";
    if (const auto fault = CheckRound(body.secret)) return fault;
    their_secret_ = body.secret;
    checked_ = true;
    return std::nullopt;
}

// sent_secret_ ends what this side may send, while checked_ ends what it accepts from the other.
void Party::RequireDealt() const {
    if (!dealt_) throw std::logic_error("the deal is not done");
    if (sent_secret_) throw std::logic_error("the round is over");
}

// The deck point carries both masks; with this side's off, only the other side's scalar can finish
// the job. The position is noted so that a later show of it is accepted. A second opening of one
// position would be refused by the other side.
std::string Party::Open(int position) {
    RequireDealt();
    if (position < 0 || position >= kDeckSize) throw std::out_of_range("no such position");
    opened_to_them_.insert(position);
    const auto unmasked = Mask(inverse_, deck_[position]);
    if (!unmasked) throw std::logic_error("a deck point did not unmask");
    return Write(OpenBody{position, *unmasked});
}

std::string Party::Show(int position) {
    RequireDealt();
    const auto card = opened_to_me_.find(position);
    if (card == opened_to_me_.end()) throw std::logic_error("this side does not hold that card");
    return Write(ShowBody{position, card->second});
}

// After this call Open, Show and Secret all throw, so it must be the last thing sent in the round.
std::string Party::Secret() {
    RequireDealt();
    sent_secret_ = true;
    return Write(SecretBody{secret_});
}

std::optional<int> Party::Known(int position) const {
    if (const auto open = opened_to_me_.find(position); open != opened_to_me_.end())
        return open->second;
    if (const auto shown = their_shows_.find(position); shown != their_shows_.end())
        return shown->second;
    return std::nullopt;
}

// Both masks come off here, so even positions never opened to this side can be read.
std::optional<int> Party::CardAt(int position) const {
    if (!checked_ || position < 0 || position >= kDeckSize) return std::nullopt;
    const auto theirs = Mask(Invert(*their_secret_), deck_[position]);
    const auto card = theirs ? Mask(inverse_, *theirs) : std::nullopt;
    return card ? CardOf(*card) : std::nullopt;
}

std::vector<int> Party::KnownCards() const {
    std::vector<int> cards;
    for (int position = 0; position < kDeckSize; ++position)
        if (const auto card = Known(position)) cards.push_back(*card);
    return cards;
}

// An unknown position gives an empty optional, which never equals a card, so it is passed over.
std::optional<int> Party::PositionOf(int card) const {
    for (int position = 0; position < kDeckSize; ++position)
        if (Known(position) == card) return position;
    return std::nullopt;
}

}  // namespace parlino::fairdeal
