// SPDX-License-Identifier: GPL-3.0-or-later
// One side of the fair deal. Each side masks the whole deck with its own secret scalar and
// shuffles it, the host first and then the client, so that neither program knows the final
// order. A card is then seen only by whom the other side takes its mask off for, and at the
// round's end both scalars are shown and each side checks the whole round from its own record.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fairdeal/bodies.h"
#include "fairdeal/group.h"

namespace parlino::fairdeal {

enum class Side { kHost, kClient };

using Order = std::array<int, kDeckSize>;

// What a side answers to one body of the other side: bodies to send back, or the reason the
// other side's program broke the deal (after which every later body is refused too).
struct Reply {
    std::vector<std::string> bodies;
    std::optional<std::string> refusal;
};

class Party {
public:
    // A fresh secret scalar and shuffle from libsodium's random source.
    explicit Party(Side side);
    // A chosen scalar and shuffle (position i of the deck this side sends holds entry
    // order[i] of the deck it received), for replays and tests.
    Party(Side side, const Scalar& secret, const Order& order);

    // The host's first bodies: the key and its masked deck. The client starts by answering.
    std::vector<std::string> Start();
    Reply Receive(std::string_view body);

    // Both shuffles are done: positions can be opened.
    bool Dealt() const { return dealt_; }
    // This side's mask off `position`, for the other side alone; both sides opening the same
    // position show it to both (the up card).
    std::string Open(int position);
    // A card this side holds goes face up.
    std::string Show(int position);
    // The round is over: this side's secret scalar, for the other side's check.
    std::string Secret();
    // The other side's secret came and the whole round checked out.
    bool Checked() const { return checked_; }

    // The card at a position, as far as this side knows it (opened to it or shown to it).
    std::optional<int> Known(int position) const;
    // The card at any position, once the round has checked out (both scalars known).
    std::optional<int> CardAt(int position) const;
    std::vector<int> KnownCards() const;

private:
    std::optional<std::string> Take(const KeyBody& body);
    std::optional<std::string> Take(const DeckBody& body, std::vector<std::string>& replies);
    std::optional<std::string> Take(const OpenBody& body);
    std::optional<std::string> Take(const ShowBody& body);
    std::optional<std::string> Take(const SecretBody& body);
    std::optional<std::string> CheckRound(const Scalar& theirs) const;
    std::vector<std::string> MaskAndShuffle(const std::array<Point, kDeckSize>& deck,
                                            std::array<Point, kDeckSize>& into) const;
    std::optional<int> PositionOf(int card) const;
    void RequireDealt() const;

    Side side_;
    Scalar secret_;
    Scalar inverse_;
    Order order_;
    std::optional<Point> their_key_;
    std::optional<Scalar> their_secret_;
    std::array<Point, kDeckSize> host_deck_{};  // as the host masked and shuffled it
    std::array<Point, kDeckSize> deck_{};       // as the client then did: the round's deck
    std::set<int> halves_;                      // halves of the other side's deck received
    bool dealt_ = false;
    bool sent_secret_ = false;
    bool checked_ = false;
    std::optional<std::string> refused_;
    std::set<int> opened_to_them_;
    std::map<int, Point> their_opens_;  // position -> the unmasking they sent
    std::map<int, int> opened_to_me_;   // position -> the card it gave
    std::map<int, int> their_shows_;    // position -> the card they showed there
};

}  // namespace parlino::fairdeal
