// SPDX-License-Identifier: GPL-3.0-or-later
// The oracle as one table: small positions, every move kind, and the verdict with its reason;
// each case is asked from the seat it names and again with the chairs exchanged, so both
// seats are judged by the same rule. The listing of legal moves agrees with the verdicts.
#include "game/oracle.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/card_facts.h"
#include "game/rules.h"
#include "game/seen_by.h"
#include "support/cards.h"
#include "support/table_builder.h"

namespace parlino::testing {
namespace {

using rules::Refusal;
using K = Move::Kind;

// One position, told from the mover's chair ("mine" is the seat asked about).
struct Spot {
    const char* mine = "";
    // The other hand is filled by default, and the case that discards 2D relies on it: the card
    // exists, but in the wrong hand, so the answer is NotHeld.
    const char* theirs = "2D 3D";
    const char* stack = "9D 4C";  // bottom first
    // A take names a position counted from the bottom: 0 is 7S, 1 is KD, 2 is the top card 2C, and
    // 3 is past the end.
    const char* upPile = "7S KD 2C";
    std::vector<const char*> melds{};  // columns, top row first
    // Relative to the asked seat, not to the local chair; Build translates it into MyTurn.
    bool myTurn = true;
    bool drawn = false;
    bool settled = false;
    // While set, a discard is refused, and so is a meld that leaves this card out. Empty means no
    // such duty.
    const char* mustMeld = "";
    // Bars the discard of this one card, except when it is the only card in hand.
    const char* noDiscard = "";
};

struct Table {
    TableState st;
    MeldTable melds;
};

// The position with the asked seat in `seat`'s chair.
Table Build(const Spot& s, parlino::Side seat) {
    Table t;
    TableState& st = t.st;
    // The asked seat gets "mine" whichever chair it has, so one Spot describes both seatings
    // without being written twice.
    Put(st.Hand(seat), st.Count(seat), s.mine);
    Put(st.Hand(Other(seat)), st.Count(Other(seat)), s.theirs);
    Put(st.Stack, st.StackCount, s.stack);
    Put(st.UpPile, st.UpPileCount, s.upPile);
    // Columns go in as listed, so index 0 of a lay-off means the first entry of melds.
    for (const char* m : s.melds) AddColumn(t.melds, m);
    // Role belongs to the local chair. With the asked seat Remote, the local chair becomes the
    // client, which leaves the asked seat as the dealer both times; the deal cases need this to
    // expect one verdict from either seat.
    st.Role = seat == parlino::Side::Local ? kServer : kClient;
    st.GamesPlayed = 1;
    st.RoundSettled = s.settled ? kTrue : kFalse;
    // MyTurn is told from the local chair, so it is set when the two conditions agree. With myTurn
    // true and the seat Remote, true == false gives kFalse: the local side waits and the remote
    // side moves. With myTurn false and the seat Remote, it gives kTrue.
    st.MyTurn = (s.myTurn == (seat == parlino::Side::Local)) ? kTrue : kFalse;
    st.HasDrawn = s.drawn ? 1 : 0;
    if (*s.mustMeld) st.MustMeld(seat) = Code(s.mustMeld);
    if (*s.noDiscard) st.NoDiscard(seat) = Code(s.noDiscard);
    return t;
}

// The index is an up-pile position for a take and a column for a lay-off; other kinds leave it at
// -1. The cards keep the order written, which matters when moves are compared.
Move Of(K kind, const char* cards = "", int index = -1) {
    return {kind, index, Codes(cards)};
}

// Codes from the given one up to kNumCards. Starting at 2 drops one card, which gives the 51-card
// deal that must be refused.
std::vector<Integer> Deck(int from = 1) {
    std::vector<Integer> deck;
    for (int c = from; c <= kNumCards; ++c) deck.push_back(static_cast<Integer>(c));
    return deck;
}

struct Case {
    const char* name;
    Spot spot;
    Move move;
    Refusal expected;
};

// Before the draw. The hand lacks only 7S for a spade run, and 7S lies at the bottom of the
// default up pile, so a take from position 0 is allowed while KD at position 1 fits nothing.
const Spot kToDraw{.mine = "5S 6S 9H"};
// After the draw. The hand holds a complete run and a spare 9H; the table's set of eights lacks
// 8S, so 8S can be laid off on column 0 and 9H cannot.
const Spot kToPlay{.mine = "5S 6S 7S 9H", .melds = {"8H 8C 8D"}, .drawn = true};

// The Spot comes in by value, so the shared base positions stay as they are. The change is a plain
// function pointer: a lambda passed here must not capture anything.
Spot With(Spot s, void (*change)(Spot&)) {
    change(s);
    return s;
}

// Some cases also pin which reason wins when several apply. The meld before the draw names 7S,
// which that hand does not hold, yet the answer must be DrawFirst and not NotHeld. When adding a
// case, change only what the expected reason needs, or another refusal may answer first.
const Case kCases[] = {
    // the phase
    {"a draw in the draw phase", kToDraw, Of(K::DrawStack), Refusal::None},
    {"a draw naming the top card", kToDraw, Of(K::DrawStack, "4C"), Refusal::None},
    {"a draw naming another card", kToDraw, Of(K::DrawStack, "9D"), Refusal::NotTheTopCard},
    {"a draw out of turn", With(kToDraw, [](Spot& s) { s.myTurn = false; }), Of(K::DrawStack),
     Refusal::NotItsTurn},
    {"a second draw", kToPlay, Of(K::DrawStack), Refusal::AlreadyDrawn},
    {"a take after the draw", kToPlay, Of(K::TakeUp, "", 2), Refusal::AlreadyDrawn},
    {"a draw once the round is settled", With(kToDraw, [](Spot& s) { s.settled = true; }),
     Of(K::DrawStack), Refusal::NoRound},
    {"a take once the round is settled", With(kToDraw, [](Spot& s) { s.settled = true; }),
     Of(K::TakeUp, "", 2), Refusal::NoRound},
    {"a discard once the round is settled", With(kToPlay, [](Spot& s) { s.settled = true; }),
     Of(K::Discard, "9H"), Refusal::NoRound},
    {"a discard before the draw", kToDraw, Of(K::Discard, "9H"), Refusal::DrawFirst},
    {"a meld before the draw", kToDraw, Of(K::Meld, "5S 6S 7S"), Refusal::DrawFirst},
    {"a draw from an empty stack", With(kToDraw, [](Spot& s) { s.stack = ""; }), Of(K::DrawStack),
     Refusal::EmptyStack},
    // takes
    {"the top of the up pile", kToDraw, Of(K::TakeUp, "", 2), Refusal::None},
    {"a card below the top that fits a run", kToDraw, Of(K::TakeUp, "", 0), Refusal::None},
    {"a card below the top that fits nothing", kToDraw, Of(K::TakeUp, "", 1),
     Refusal::CannotMeldTaken},
    {"a position the pile does not have", kToDraw, Of(K::TakeUp, "", 3), Refusal::NoSuchPosition},
    {"a negative position", kToDraw, Of(K::TakeUp, "", -1), Refusal::NoSuchPosition},
    // discards
    {"a plain discard", kToPlay, Of(K::Discard, "9H"), Refusal::None},
    {"a card not held", kToPlay, Of(K::Discard, "2D"), Refusal::NotHeld},
    {"a discard while a card must be melded", With(kToPlay, [](Spot& s) { s.mustMeld = "7S"; }),
     Of(K::Discard, "9H"), Refusal::MustMeldFirst},
    {"the card just taken from the top", With(kToPlay, [](Spot& s) { s.noDiscard = "9H"; }),
     Of(K::Discard, "9H"), Refusal::TakenFromTheTop},
    {"the card taken from the top as the only card",
     With(kToPlay, [](Spot& s) { s.mine = "KD", s.noDiscard = "KD"; }), Of(K::Discard, "KD"),
     Refusal::None},
    {"a last card that fits the table", With(kToPlay, [](Spot& s) { s.mine = "8S"; }),
     Of(K::Discard, "8S"), Refusal::MeldableLastCard},
    // melds and lay-offs
    {"a run of three", kToPlay, Of(K::Meld, "5S 6S 7S"), Refusal::None},
    {"two cards", kToPlay, Of(K::Meld, "5S 6S"), Refusal::TooFewCards},
    {"no meld", kToPlay, Of(K::Meld, "5S 6S 9H"), Refusal::NotAMeld},
    {"a meld of a card not held", kToPlay, Of(K::Meld, "5S 6S 4S"), Refusal::NotHeld},
    {"a meld that leaves out the card that must be melded",
     With(kToPlay, [](Spot& s) { s.mine = "5S 6S 7S 9H 9D 9S", s.mustMeld = "9H"; }),
     Of(K::Meld, "5S 6S 7S"), Refusal::MustMeldLeftOut},
    {"a lay-off onto a set", With(kToPlay, [](Spot& s) { s.mine = "8S 9H"; }),
     Of(K::LayOff, "8S", 0), Refusal::None},
    {"a lay-off that does not fit", kToPlay, Of(K::LayOff, "9H", 0), Refusal::NotAMeld},
    {"a lay-off of nothing", kToPlay, Of(K::LayOff, "", 0), Refusal::TooFewCards},
    {"a lay-off onto a column the table lacks", kToPlay, Of(K::LayOff, "9H", 1),
     Refusal::NoSuchColumn},
    {"a run with the Ace both low and high",
     With(kToPlay, [](Spot& s) { s.mine = "AS 2S 3S QS KS"; }), Of(K::Meld, "QS KS AS 2S 3S"),
     Refusal::NotAMeld},
    {"a run with the Ace high", With(kToPlay, [](Spot& s) { s.mine = "QS KS AS 3S"; }),
     Of(K::Meld, "QS KS AS"), Refusal::None},
    // deals
    {"a deal by the dealer once the round is settled",
     With(kToDraw, [](Spot& s) { s.settled = true; }),
     {K::Deal, -1, Deck()},
     Refusal::None},
    {"a deal in the middle of a round", kToDraw, {K::Deal, -1, Deck()}, Refusal::RoundInPlay},
    {"a deal of 51 cards",
     With(kToDraw, [](Spot& s) { s.settled = true; }),
     {K::Deal, -1, Deck(2)},
     Refusal::NotADeck},
};

TEST(Oracle, EveryMoveKindFromEitherSeatIsJudgedByOneRule) {
    for (const Case& c : kCases) {
        for (const parlino::Side seat : {parlino::Side::Local, parlino::Side::Remote}) {
            SCOPED_TRACE(std::string(c.name) +
                         (seat == parlino::Side::Local ? " (local seat)" : " (remote seat)"));
            const Table t = Build(c.spot, seat);
            EXPECT_EQ(rules::IsLegal(t.st, t.melds, seat, c.move), c.expected)
                << rules::Reason(rules::IsLegal(t.st, t.melds, seat, c.move));
            // The other seat is never the one to move.
            if (c.move.kind != K::Deal && c.spot.myTurn) {
                // Skipped for deals, which go by role and not by turn, and for positions out of
                // turn, where the other seat is the mover. A settled round may answer NoRound
                // instead.
                const Refusal other = rules::IsLegal(t.st, t.melds, Other(seat), c.move);
                EXPECT_TRUE(other == Refusal::NotItsTurn || other == Refusal::NoRound)
                    << rules::Reason(other);
            }
            // The list holds the move exactly when the verdict allows it.
            const auto legal = rules::LegalMoves(t.st, t.melds, seat);
            // The search compares whole moves, card order included, so a legal meld written in
            // another order could be missed. A draw is legal with or without its card named, so it
            // has no single form to look for. The lay-offs here have at most one card and need no
            // order check.
            if (c.move.kind != K::Deal && c.move.kind != K::DrawStack &&
                (c.move.kind != K::Meld ||
                 std::is_sorted(c.move.cards.begin(), c.move.cards.end()))) {
                const bool listed = std::find(legal.begin(), legal.end(), c.move) != legal.end();
                EXPECT_EQ(listed, c.expected == Refusal::None);
            }
            // The other direction: whatever is listed must be legal, including moves that no case
            // names.
            for (const Move& m : legal)
                EXPECT_EQ(rules::IsLegal(t.st, t.melds, seat, m), Refusal::None);
        }
    }
}

TEST(Oracle, ADealBelongsToTheServer) {
    // The round is settled and the deck is full, so the seat is the only ground left for a
    // refusal.
    const Spot settled = With(kToDraw, [](Spot& s) { s.settled = true; });
    const Table t = Build(settled, parlino::Side::Local);  // the local seat is the server
    EXPECT_EQ(rules::IsLegal(t.st, t.melds, parlino::Side::Remote, {K::Deal, -1, Deck()}),
              Refusal::NotTheDealer);
}

// Apply from either seat leaves the same table, seen from the chair that moved.
TEST(Oracle, ApplyDoesTheSameFromEitherSeat) {
    const struct {
        const char* name;
        Spot spot;
        Move move;
    } cases[] = {
        {"a draw", kToDraw, Of(K::DrawStack)},
        {"a take from below", kToDraw, Of(K::TakeUp, "", 0)},
        {"a discard", kToPlay, Of(K::Discard, "9H")},
        {"a meld", kToPlay, Of(K::Meld, "5S 6S 7S")},
        {"a lay-off", With(kToPlay, [](Spot& s) { s.mine = "8S 9H"; }), Of(K::LayOff, "8S", 0)},
        {"the last card laid down", With(kToPlay, [](Spot& s) { s.mine = "8S"; }),
         Of(K::LayOff, "8S", 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Apply changes the table it is given, so each seat needs its own freshly built one.
        Table local = Build(c.spot, parlino::Side::Local);
        Table remote = Build(c.spot, parlino::Side::Remote);
        const rules::Effect a = rules::Apply(local.st, local.melds, parlino::Side::Local, c.move);
        const rules::Effect b =
            rules::Apply(remote.st, remote.melds, parlino::Side::Remote, c.move);
        EXPECT_EQ(a.cards, b.cards);
        EXPECT_EQ(a.points, b.points);
        EXPECT_EQ(a.emptied, b.emptied);
        // The remote table has hands, role and turn the other way round, so it is turned to the
        // mover's view before the comparison. The meld columns belong to no chair and are compared
        // directly.
        EXPECT_EQ(rules::FromSeat(remote.st, parlino::Side::Remote), local.st);
        EXPECT_EQ(local.melds, remote.melds);
    }
}

// A lay-down's points come from one place: the Ace is low only in a meld with a Two.
TEST(Oracle, ALaidAceScoresLowOnlyBesideATwo) {
    // Three Aces at 45 make a high Ace worth 15. The Queen and King then add 20 to reach 35. The
    // run with the Two totals just 15, so its Ace must count for less than that.
    const struct {
        const char* meld;
        int points;
    } cases[] = {{"AS 2S 3S", 15}, {"QS KS AS", 35}, {"AS AD AC", 45}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.meld);
        const std::vector<Integer> cards = Codes(c.meld);
        // Nothing is put in a hand or on the table: the points must follow from the laid cards
        // alone.
        TableState st;
        EXPECT_EQ(rules::ScoreLaid(st, parlino::Side::Local, MeldCards(cards.begin(), cards.end())),
                  c.points);
    }
}

}  // namespace
}  // namespace parlino::testing
