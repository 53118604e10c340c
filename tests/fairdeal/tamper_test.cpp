// SPDX-License-Identifier: GPL-3.0-or-later
// A cheating side, each way the deal can be broken, is caught by the other with the right
// reason: at once where the other side can tell, at the round's end otherwise.
#include <gtest/gtest.h>

#include <numeric>

#include "table.h"

namespace parlino::fairdeal {
namespace {

// A point that is no masked card either side could know.
Point Stranger() {
    // Plays one round per cheat, with the cards at fixed positions, and checks which side refuses
    // it, at what stage and in which words. A case's hook rewrites bodies of the cheating side
    // while Table carries them, so both parties run the ordinary code and only what arrives is
    // false. The helpers here swap deck points, relabel openings and match bodies by their head
    // for those hooks. Every round is taken through the deal, the play and the exchange of
    // secrets, and at_end tells which stage must bring the refusal. A second test hands single
    // bodies to a party that has only been started.
    return *Mask(RandomScalar(), CardPoint(0));
}

std::string PointHex(const Point& point) {
    return Hex(point.data(), point.size());
}

// The body with the `index`th point of a deck half replaced.
std::string WithDeckPoint(std::string body, int index, const Point& point) {
    // The points are the tail of the body, so counting back from its end needs no knowledge of the
    // header's length. At 64 hex digits a point, index 3 starts 192 digits into that tail.
    const std::size_t start = body.size() - kHalfDeck * 2 * kPointSize + index * 2 * kPointSize;
    return body.replace(start, 2 * kPointSize, PointHex(point));
}

std::string DeckPoint(const std::string& body, int index) {
    return body.substr(body.size() - kHalfDeck * 2 * kPointSize + index * 2 * kPointSize,
                       2 * kPointSize);
}

bool Starts(const std::string& body, const std::string& prefix) {
    // A backward search from 0 can match only at the very start.
    return body.rfind(prefix, 0) == 0;
}

// The body `from` sends as `prefix...` becomes what `change` makes of it; others pass.
Table::Hook Change(Side cheat, std::string prefix,
                   std::function<std::string(Table&, const std::string&)> change) {
    // Captures by copy, since the hook outlives the arguments of this call. The colon that ends a
    // prefix matters: P:FD:OPEN:3: matches position 3 but not position 30.
    return [=](Table& table, Side from, std::string body) {
        return from == cheat && Starts(body, prefix) ? change(table, body) : body;
    };
}

// What `side` would send opening `position`, from a copy so the side's record is untouched.
std::string OpenOf(Table& table, Side side, int position) {
    Party copy = table.Of(side);
    return copy.Open(position);
}

// Keeps the point, from the last colon on, and writes a new head before it, so a genuine opening
// of position 40 becomes one that claims position 3.
std::string Relabel(const std::string& open, int position) {
    return "P:FD:OPEN:" + std::to_string(position) + open.substr(open.rfind(':'));
}

struct Cheat {
    const char* name;
    Table::Hook hook;
    // The side whose refusal is compared with the reason; the other must end without one.
    Side caught_by;
    std::string reason;
    bool at_end;  // caught only by the end-of-round check
};

// Both sides keep the deck's order (position i holds card i), so every case is the same
// round every time.
Order Unshuffled() {
    Order order{};
    std::iota(order.begin(), order.end(), 0);
    return order;
}

TEST(FairDealCheats, EachIsCaughtWithItsReason) {
    // Used for both the key and the secret of one case below, so that the two agree with each
    // other there.
    const Scalar fake = RandomScalar();
    const std::vector<Cheat> cheats = {
        {"host deals a card twice",
         Change(Side::kHost, "P:FD:DECK:H:1:",
                [](Table&, const std::string& b) {
                    // Equal points stay equal under a mask, so the client sees the repeat without
                    // knowing which card it is.
                    return WithDeckPoint(b, 3, *PointFromHex(DeckPoint(b, 2)));
                }),
         Side::kClient, "its deck holds the same card twice", false},
        {"client's shuffle repeats a card",
         Change(Side::kClient, "P:FD:DECK:C:0:",
                [](Table&, const std::string& b) {
                    return WithDeckPoint(b, 20, *PointFromHex(DeckPoint(b, 21)));
                }),
         Side::kHost, "its deck holds the same card twice", false},
        {"host's deck holds a point that is no card",
         Change(Side::kHost, "P:FD:DECK:H:1:",
                [](Table&, const std::string& b) { return WithDeckPoint(b, 19, Stranger()); }),
         Side::kClient, "its deck was not the 52 distinct cards", true},
        {"client's shuffle is no permutation",
         Change(Side::kClient, "P:FD:DECK:C:1:",
                [](Table&, const std::string& b) { return WithDeckPoint(b, 19, Stranger()); }),
         Side::kHost, "its shuffle was not a permutation of the deck", true},
        {"host's unmasking is no card",
         Change(Side::kHost, "P:FD:OPEN:3:",
                [](Table&, const std::string&) {
                    // Position 3 is in the client's hand, so the client takes its own mask off
                    // this point on arrival and finds no card.
                    return Write(OpenBody{3, Stranger()});
                }),
         Side::kClient, "its unmasking of position 3 is no card", false},
        {"host unmasks another position's card",
         Change(
             Side::kHost, "P:FD:OPEN:3:",
             [](Table& t, const std::string&) { return Relabel(OpenOf(t, Side::kHost, 40), 3); }),
         Side::kClient, "its unmasking of position 3 was forged", true},
        {"client unmasks a card already dealt",
         Change(
             Side::kClient, "P:FD:OPEN:9:",
             [](Table& t, const std::string&) { return Relabel(OpenOf(t, Side::kClient, 8), 9); }),
         Side::kHost, "its unmasking of position 9 gives card 8, which is at position 8", false},
        {"client shows a card at a position never dealt to it",
         Change(Side::kClient, "P:FD:SHOW:",
                [](Table&, const std::string&) {
                    // The position comes first, then the card. The deal opens positions 0 to 14
                    // only, so 40 is still closed when this arrives.
                    return Write(ShowBody{40, 0});
                }),
         Side::kHost, "it showed card 0 at position 40, which was never dealt to it", false},
        {"client shows a card it was not dealt",
         Change(Side::kClient, "P:FD:SHOW:0:",
                [](Table&, const std::string&) {
                    // Position 0 is in the client's hand and card 30 is still in the stack, so the
                    // host has nothing to hold against the claim until the client's secret comes.
                    return Write(ShowBody{0, 30});
                }),
         Side::kHost, "it showed card 30 at position 0, which was not the card dealt to it", true},
        {"client shows a card of the host's hand",
         Change(Side::kClient, "P:FD:SHOW:0:",
                [](Table&, const std::string&) {
                    // Card 9 is at position 9, within the host's own 7 to 13, so the host can
                    // contradict the claim straight away.
                    return Write(ShowBody{0, 9});
                }),
         Side::kHost, "it showed card 9 at position 0, but that card is at position 9", false},
        {"client shows the up card as another",
         Change(Side::kClient, "P:FD:SHOW:15:",
                [](Table&, const std::string&) {
                    // Replaces the show of the drawn card at 15 with one at the up card's
                    // position, which both sides have seen opened as card 14.
                    return Write(ShowBody{14, 15});
                }),
         Side::kHost, "it showed card 15 at position 14, which holds card 14", false},
        {"host ends with another scalar",
         Change(Side::kHost, "P:FD:SECRET:",
                [](Table&, const std::string&) { return Write(SecretBody{RandomScalar()}); }),
         Side::kClient, "its secret does not match the key it sent", true},
        {"client ends with another scalar",
         Change(Side::kClient, "P:FD:SECRET:",
                [](Table&, const std::string&) { return Write(SecretBody{RandomScalar()}); }),
         Side::kHost, "its secret does not match the key it sent", true},
        {"host keys and ends with a scalar it did not mask with",
         [fake](Table&, Side from, std::string body) {
             if (from != Side::kHost) return body;
             // Key and secret carry the same scalar, so they match each other. The deck is still
             // masked with the party's own scalar, and taking the fake one off leaves points that
             // are not the cards.
             if (Starts(body, "P:FD:KEY:")) return Write(KeyBody{Commitment(fake)});
             if (Starts(body, "P:FD:SECRET:")) return Write(SecretBody{fake});
             return body;
         },
         Side::kClient, "its deck was not the 52 distinct cards", true},
        {"host sends a body that is no fair-deal body",
         Change(Side::kHost, "P:FD:OPEN:5:",
                [](Table&, const std::string& b) { return b.substr(0, b.size() - 1); }),
         Side::kClient, "it sent a broken fair-deal body (the unmasking is no point)", false},
        {"host sends its key twice",
         Change(
             Side::kHost, "P:FD:DECK:H:0:",
             [](Table&, const std::string&) { return Write(KeyBody{Commitment(RandomScalar())}); }),
         Side::kClient, "it sent its key twice", false},
    };
    for (const Cheat& cheat : cheats) {
        SCOPED_TRACE(cheat.name);
        Table table{Party(Side::kHost, RandomScalar(), Unshuffled()),
                    Party(Side::kClient, RandomScalar(), Unshuffled())};
        // Must be set before the deal, because the keys and the deck halves already pass through
        // it there.
        table.hook = cheat.hook;
        table.Deal();
        table.Play();
        // Tells a refusal during the deal or the play from one that only the secrets can bring.
        EXPECT_EQ(table.Refused(), !cheat.at_end);
        // Does nothing after a refusal. Otherwise the host's secret goes first, and if the client
        // refuses it the client's own is not sent.
        table.End();
        const auto& caught =
            cheat.caught_by == Side::kHost ? table.host_refusal : table.client_refusal;
        const auto& other =
            cheat.caught_by == Side::kHost ? table.client_refusal : table.host_refusal;
        EXPECT_EQ(caught.value_or("(not caught)"), cheat.reason);
        // The streamed text is evaluated only when the check fails, so an empty optional is not
        // dereferenced here.
        EXPECT_FALSE(other) << *other;
        EXPECT_FALSE(table.Of(cheat.caught_by).Checked());
        // Once caught, the deal stays refused.
        EXPECT_EQ(table.Of(cheat.caught_by).Receive("P:FD:SHOW:0:0").refusal, caught);
    }
}

// Each party is started but has received nothing from the other side, so it holds neither a key
// nor a deck of the other's when the body arrives.
TEST(FairDealCheats, BodiesOutOfTurnAreRefused) {
    struct Case {
        const char* name;
        Side to;
        std::string body;
        std::string reason;
    };
    // The first field marks the half as the host's. The client refuses it for coming before the
    // key, the host for being a deck of its own side.
    DeckBody half{true, 0, {}};
    // The points are distinct cards, so a repeated card cannot be what gets the half refused.
    for (int i = 0; i < kHalfDeck; ++i) half.points[i] = CardPoint(i);
    const std::vector<Case> cases = {
        {"an open before the deal", Side::kClient, Write(OpenBody{0, CardPoint(0)}),
         "it opened a position before the deal"},
        {"a show before the deal", Side::kHost, Write(ShowBody{0, 0}),
         "it showed a card before the deal"},
        {"a secret before the deal", Side::kHost, Write(SecretBody{RandomScalar()}),
         "it sent its secret before the deal"},
        {"a deck before the key", Side::kClient, Write(half), "it sent its deck before its key"},
        {"the host's deck sent by the client", Side::kHost, Write(half),
         "it sent a deck of the wrong side"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Party party(c.to);
        party.Start();
        EXPECT_EQ(party.Receive(c.body).refusal.value_or("(taken)"), c.reason);
    }
}

}  // namespace
}  // namespace parlino::fairdeal
