// SPDX-License-Identifier: GPL-3.0-or-later
// Positions from which, played to the letter, the player on turn could never finish the
// turn; each now has a way out, and both sides agree on it.
#include <gtest/gtest.h>

#include "support/position.h"

namespace parlino::testing {
namespace {

class DeadEnd : public ::testing::Test {
protected:
    void SetUp() override {
        pair.Connect();
        ASSERT_EQ(pair.Pump(), "");
    }
    Game& me() { return pair.server.game; }
    const TableState& st() { return pair.server.game.State(); }
    FakeScreen& screen() { return pair.server.screen; }

    EnginePair pair;
};

// The pattern test passes these cards, but no meld or lay-off holding them exists.
TEST_F(DeadEnd, TakeBelowTheTopNeedsARealMeld) {
    struct Case {
        Position position;
        int index;
        const char* refusal;
    };
    const Case cases[] = {
        {{.server = {"QH", "5C"},
          .client = {"3S"},
          .stack = {"9D"},
          .upPile = {"KH", "8S"},
          .melds = {{"AH", "2H", "3H"}}},
         0,
         "You cannot meld the King of Hearts"},
        {{.server = {"3H", "5C"},
          .client = {"3S"},
          .stack = {"9D"},
          .upPile = {"2H", "8S"},
          .melds = {{"QH", "KH", "AH"}}},
         0,
         "You cannot meld the Two of Hearts"},
    };
    for (const Case& c : cases) {
        Apply(pair, c.position);
        const Integer card = st().UpPile[c.index];
        EXPECT_TRUE(me().CheckMeld(card));
        me().imgUpPile_Click(c.index);
        EXPECT_EQ(screen().boxes, std::vector<std::string>{c.refusal});
        EXPECT_EQ(st().HasDrawn, 0) << "the player may still draw";
    }
    // With a Four coming along, the Two really fits: Two, Three, Four of Hearts.
    Apply(pair, {.server = {"3H", "5C"},
                 .client = {"3S"},
                 .stack = {"9D"},
                 .upPile = {"2H", "4H"},
                 .melds = {{"QH", "KH", "AH"}}});
    me().imgUpPile_Click(0);
    EXPECT_TRUE(screen().boxes.empty());
    EXPECT_EQ(st().MustMeldCard, Card("2H"));
}

TEST_F(DeadEnd, CardTakenFromTheTopMayGoWhenItIsTheOnlyCard) {
    // A floating player takes the top card: it is the whole hand and fits nowhere.
    Apply(pair, {.server = {},
                 .client = {"3S", "4D"},
                 .stack = {"9D", "TD"},
                 .upPile = {"KC"},
                 .melds = {{"5H", "6H", "7H"}}});
    me().MutableState().LocalFloating = kTrue;
    pair.client.game.MutableState().RemoteFloating = kTrue;
    me().imgUpPile_Click(0);
    ASSERT_EQ(pair.Pump(), "");
    screen().answers.push_back(kAnswerYes);
    me().imgLocal_MouseDown(0, 2);
    EXPECT_EQ(screen().boxes, std::vector<std::string>{"Discard the King of Clubs?"});
    const auto& sent = pair.server.link.sentBodies;
    EXPECT_NE(std::find(sent.begin(), sent.end(), "M:D:" + nformat(Card("KC"))), sent.end());
    ASSERT_EQ(pair.Pump(), "");
    EXPECT_EQ(screen().results.size(), 1u) << "the empty hand ends the round";
}

TEST_F(DeadEnd, HandLaidDownWithNothingLeftToDrawEndsTheRound) {
    Apply(pair, {.server = {"5H", "6H", "7H"},
                 .client = {"3S", "KD"},
                 .stack = {},
                 .upPile = {},
                 .drawn = true});
    SelectCards(me(), {"5H", "6H", "7H"});
    me().frTable_Click();
    ASSERT_EQ(pair.Pump(), "");
    EXPECT_EQ(screen().results, std::vector<std::string>{"You won that round"});
    EXPECT_EQ(pair.client.screen.results, std::vector<std::string>{"Your opponent won that round"});
    EXPECT_EQ(screen().roundBoards.back().LocalScore, "Your Score: 15");
    EXPECT_EQ(pair.client.screen.roundBoards.back().LocalScore, "Your Score: -15");
    EXPECT_EQ(st().GamesPlayed, 2) << "the meld message is followed by the next deal";
    EXPECT_EQ(pair.client.game.State().GamesPlayed, 2);
}

}  // namespace
}  // namespace parlino::testing
