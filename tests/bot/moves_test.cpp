// SPDX-License-Identifier: GPL-3.0-or-later
// The moves the bot thinks it may make are exactly the ones the core takes: every selection,
// lay-off, discard and draw is tried on a fresh copy of the position through the window's
// clicks and compared with what the move lists offer.
#include <gtest/gtest.h>

#include <set>

#include "bot/local_match.h"
#include "bot_position.h"
#include "game/cards.h"

namespace parlino::bot::testing {
namespace {

using CardSet = std::vector<Integer>;

// Ascending order gives each group of cards one form, so a move listed as 7H 5H 6H equals the
// selection 5H 6H 7H. The argument is a copy, and the caller's order is left alone.
CardSet SortedCards(std::vector<Integer> cards) {
    std::sort(cards.begin(), cards.end());
    return cards;
}

// The array may be longer than the hand, so only the first LocalCount places are read.
std::vector<Integer> HandOf(const TableState& st) {
    std::vector<Integer> hand;
    for (int i = 0; i < st.LocalCount; ++i) hand.push_back(st.LocalHand[i]);
    return hand;
}

// Each bit of the mask stands for one hand card, so the loop runs through every non-empty subset.
// Nine cards give 511 subsets, of which 466 have three cards or more. Each further card doubles
// the work, and the shift needs a hand smaller than the width of unsigned.
std::vector<CardSet> Selections(const std::vector<Integer>& hand, std::size_t least) {
    std::vector<CardSet> out;
    for (unsigned mask = 1; mask < (1u << hand.size()); ++mask) {
        CardSet pick;
        for (std::size_t i = 0; i < hand.size(); ++i) {
            if (mask & (1u << i)) pick.push_back(hand[i]);
        }
        if (pick.size() >= least) out.push_back(SortedCards(pick));
    }
    return out;
}

// The column matters for lay-offs only, so callers pass -1 for the other kinds. A set is returned
// because the same cards offered twice should count as one move.
std::set<CardSet> Offered(const std::vector<Move>& moves, Move::Kind kind, int column) {
    std::set<CardSet> out;
    for (const Move& m : moves) {
        if (m.kind == kind && (kind != Move::Kind::LayOff || m.index == column))
            out.insert(SortedCards(m.cards));
    }
    return out;
}

// Comparing these strings instead of the sets makes a failure name the cards. It loses nothing,
// since std::set keeps its groups in a fixed order and equal sets give equal text.
std::string Names(const std::set<CardSet>& sets) {
    std::string s;
    for (const CardSet& cards : sets) {
        s += "{";
        for (Integer c : cards) s += GetCardName(c, false) + " ";
        s += "} ";
    }
    return s;
}

// The offered moves are listed once, then each kind is compared in both directions: a move offered
// but not taken fails just as one taken but not offered does.
void CheckPlays(const Position& p) {
    const std::vector<Integer> hand = HandOf(p.st);
    const std::vector<Move> offered = LegalPlays(ViewOf(p));

    std::set<CardSet> taken;
    for (const CardSet& pick : Selections(hand, 3)) {
        // Each selection needs its own core, because a meld that is taken changes the hand and the
        // table for whatever is tried next.
        Core core(p);
        core.Select(pick);
        core.game.frTable_Click();
        // Took looks for the message of a new meld, so a click that had some other effect does not
        // count as one.
        if (core.Took("M:M:N:")) taken.insert(pick);
    }
    EXPECT_EQ(Names(Offered(offered, Move::Kind::Meld, -1)), Names(taken)) << "new melds";

    for (int col = 0; col < p.table.ColumnCount(); ++col) {
        std::set<CardSet> laid;
        // A single card can be laid off, so the selections start at one card here and at three for
        // new melds.
        for (const CardSet& pick : Selections(hand, 1)) {
            Core core(p);
            core.Select(pick);
            // The table's places are numbered column by column, kMeldRows to each, so this is a
            // click inside the column: place 1 for column 0 and kMeldRows + 1 for column 1.
            core.game.imgMeld_Click(col * kMeldRows + 1);
            if (core.Took("M:M:" + nformat(col) + ":")) laid.insert(pick);
        }
        EXPECT_EQ(Names(Offered(offered, Move::Kind::LayOff, col)), Names(laid))
            << "lay-offs on column " << col;
    }

    std::set<CardSet> discarded;
    for (int i = 0; i < p.st.LocalCount; ++i) {
        Core core(p);
        core.game.imgLocal_MouseDown(i, 2);
        if (core.Took("M:D:")) discarded.insert({p.st.LocalHand[i]});
    }
    EXPECT_EQ(Names(Offered(offered, Move::Kind::Discard, -1)), Names(discarded)) << "discards";
}

void CheckDraws(const Position& p) {
    std::set<int> offered;
    for (const Move& m : LegalDraws(ViewOf(p))) {
        // The stack is entered as -1, which no index into the up pile can equal.
        offered.insert(m.kind == Move::Kind::DrawStack ? -1 : m.index);
    }
    std::set<int> taken;
    {
        Core core(p);
        core.game.imgStack_Click();
        if (core.Took("M:N:")) taken.insert(-1);
    }
    // Every card of the pile is tried, not just the top one, because a card further down can be
    // taken when it melds.
    for (int i = 0; i < p.st.UpPileCount; ++i) {
        Core core(p);
        core.game.imgUpPile_Click(i);
        if (core.Took("M:U:")) taken.insert(i);
    }
    EXPECT_EQ(offered, taken);
}

void Check(const Position& p) {
    if (p.st.HasDrawn) {
        CheckPlays(p);
    } else {
        CheckDraws(p);
    }
}

// A null name leaves the position without that restriction.
struct Case {
    const char* name;
    Spot spot;
    const char* mustMeld = nullptr;
    const char* noDiscard = nullptr;
};

// The Spot values stand in the order hand, up pile, melds on the table, stack, opponent's cards,
// drawn. Some cards fit only in company: on the run 5H 6H 7H, 3H needs 4H beside it and 9H needs
// 8H, while 9H goes alone on the three nines.
const Case kCases[] = {
    {"SetsAndRunsShareCards",
     {{"7S", "7D", "7H", "7C", "5H", "6H", "8H"}, {"2C"}, {}, 20, 7, true}},
    {"AceLowOrHighNeverBoth", {{"AH", "2H", "3H", "QH", "KH", "JH"}, {"2C"}, {}, 20, 7, true}},
    {"LayOffsAtBothEndsAndOnSets",
     {{"4H", "8H", "9H", "3H", "2S"},
      {"2C"},
      {{"5H", "6H", "7H"}, {"9S", "9D", "9C"}},
      20,
      7,
      true}},
    {"AceAboveTheKingOnTheTable", {{"AH", "TH", "9H"}, {"2C"}, {{"JH", "QH", "KH"}}, 20, 7, true}},
    {"NoRunWrapsPastTheAce", {{"KH", "QH", "4H"}, {"2C"}, {{"AH", "2H", "3H"}}, 20, 7, true}},
    {"CardTakenFromBelowMustGoFirst",
     {{"5H", "6H", "7H", "9S", "9D", "9C", "KD"}, {}, {}, 20, 7, true},
     "5H"},
    {"LastCardThatFitsMustBeLaidOff", {{"8H"}, {"2C"}, {{"5H", "6H", "7H"}}, 20, 7, true}},
    {"LastCardTakenFromTheTopMayGo",
     {{"KS"}, {"2C"}, {{"5H", "6H", "7H"}}, 20, 7, true},
     nullptr,
     "KS"},
    {"TakenFromTheTopStaysWhileOthersCanGo",
     {{"KS", "4D"}, {"2C"}, {}, 20, 7, true},
     nullptr,
     "KS"},
    // Issue 4: the pattern test passes the King of Hearts below the top, but it fits no meld.
    {"DeadEndKingBelowTheTop", {{"QH", "5S"}, {"KH", "9C"}, {{"AH", "2H", "3H"}}, 20, 7, false}},
    {"DeadEndTwoBelowTheTop", {{"3H", "9D"}, {"2H", "9C"}, {{"QH", "KH", "AH"}}, 20, 7, false}},
    {"BelowTheTopThatMelds", {{"6H", "7H", "2S"}, {"5H", "KS", "4D"}, {}, 20, 7, false}},
    {"EmptyStack", {{"6H", "7H", "2S"}, {"5H", "KS", "4D"}, {}, 0, 7, false}},
};

// GoogleTest finds this by its name and argument type, and shows the case's name where it would
// otherwise print the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class ConstructedPosition : public ::testing::TestWithParam<Case> {};

// The two restrictions are set on the finished position, and C is called only for names that are
// not null.
TEST_P(ConstructedPosition, MoveListsMatchTheRules) {
    Position p = Make(GetParam().spot);
    if (GetParam().mustMeld) p.st.MustMeldCard = C(GetParam().mustMeld);
    if (GetParam().noDiscard) p.st.NoDiscardCard = C(GetParam().noDiscard);
    Check(p);
}

// GoogleTest accepts only letters, digits and underscores in these names and wants each to be
// unique, so a new case must be named that way.
INSTANTIATE_TEST_SUITE_P(BotMoves, ConstructedPosition, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Positions as they come up in play, both before and after the draw, with whatever card must
// be melded or may not be discarded at the time.
TEST(BotMoves, MoveListsMatchTheRulesInPlayedPositions) {
    int checked = 0;
    for (std::uint64_t seed = 1; seed <= 6 && checked < 40; ++seed) {
        LocalMatch match(Level::Default, Level::Random, seed);
        match.Connect();
        for (int step = 0; step < 3000 && checked < 40 && match.Step(); ++step) {
            // Looking at every eleventh step spreads the sample over the games and keeps the
            // number of fresh cores down.
            if (step % 11 != 0) continue;
            for (Game* g : {&match.Server(), &match.Client()}) {
                const View v = View::Of(*g);
                // A side with no move to make has nothing to compare. Hands above nine cards are
                // left out because the number of selections doubles with each card.
                if (!(v.ToDraw() || v.ToPlay()) || g->State().LocalCount > 9) continue;
                // The check works on a copy, so the match plays on undisturbed.
                Position p{g->State(), g->Melds()};
                // Positions from the client's side are given the server's role too, so both sides'
                // positions are tried in the same role.
                p.st.Role = kServer;
                SCOPED_TRACE("seed " + std::to_string(seed) + " step " + std::to_string(step));
                Check(p);
                ++checked;
            }
        }
    }
    // The sample may fall short of 40, but with too few positions the comparisons above would pass
    // while proving little.
    EXPECT_GE(checked, 30);
}

}  // namespace
}  // namespace parlino::bot::testing
