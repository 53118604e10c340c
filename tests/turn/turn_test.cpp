// SPDX-License-Identifier: GPL-3.0-or-later
// The local player's turn, played between two cores: draws, discard rules, melds, lay-offs,
// floating, and the ends of rounds and games. The mirror is checked after every message.
#include <gtest/gtest.h>

#include "support/position.h"

namespace parlino::testing {
namespace {

// Every test plays the server as the local player. Set lays out both tables, the helpers click as
// a player would and then deliver the messages, and an empty string from Pump means that delivery
// went without complaint.
class Turn : public ::testing::Test {
protected:
    void SetUp() override {
        pair.Connect();
        ASSERT_EQ(pair.Pump(), "");
    }
    void Set(const Position& p) { Apply(pair, p); }
    Game& me() { return pair.server.game; }
    const TableState& st() { return pair.server.game.State(); }
    FakeScreen& screen() { return pair.server.screen; }
    std::vector<std::string>& sent() { return pair.server.link.sentBodies; }
    // Offers a card as the discard, answering a confirmation; delivers what was sent.
    void Offer(const std::string& card, int answer = kAnswerYes) {
        // Replaces the queue instead of adding to it. An offer that is refused outright asks no
        // question and leaves its answer unused, and that answer must not reach the next Offer.
        screen().answers = {answer};
        me().imgLocal_MouseDown(HandPosition(me(), Card(card)), 2);
        EXPECT_EQ(pair.Pump(), "");
    }
    // Without a column the cards are laid as a new meld by clicking the table; with one they are
    // laid off there by clicking its row 1. Selecting is a toggle, so cards left selected by a
    // refused attempt must be clicked again before the next Lay.
    void Lay(const std::vector<std::string>& cards, int column = -1) {
        SelectCards(me(), cards);
        if (column < 0) {
            me().frTable_Click();
        } else {
            me().imgMeld_Click(column * kMeldRows + 1);
        }
        EXPECT_EQ(pair.Pump(), "");
    }

    EnginePair pair;
};

TEST_F(Turn, DrawFromTheStackShowsTheCardAndSendsIt) {
    Set({.server = {"2S"}, .client = {"3S"}, .stack = {"9D", "KC"}});
    sent().clear();
    me().imgStack_Click();
    // The second click must do nothing, as the turn's card has been drawn; the single message
    // below proves it. The last card listed in a stack is its top, so the King of Clubs comes.
    me().imgStack_Click();
    EXPECT_EQ(sent(), std::vector<std::string>{"M:N:" + nformat(Card("KC"))});
    EXPECT_EQ(st().LocalCount, 2);
    EXPECT_EQ(st().HasDrawn, 1);
    const auto& c = screen().calls;
    // The drawn card is shown, held for the pause and then covered, and these three calls must
    // follow one another directly. The search anchors on the first of them, since other calls may
    // come before it.
    const auto at = std::find(c.begin(), c.end(), "SetStackPicture|" + std::to_string(Card("KC")));
    ASSERT_NE(at, c.end());
    EXPECT_EQ(*(at + 1), "Pause|1000");
    EXPECT_EQ(*(at + 2), "SetStackPicture|62");
    EXPECT_EQ(screen().status, (StatusLine{"Discard", kColourRed, 2}));
    EXPECT_EQ(pair.Pump(), "");
    EXPECT_EQ(pair.client.screen.status.Caption, "Waiting for your opponent to discard");
}

TEST_F(Turn, DrawingTheLastCardShowsTheEmptyStack) {
    Set({.server = {"2S"}, .client = {"3S"}, .stack = {"KC"}});
    me().imgStack_Click();
    EXPECT_EQ(screen().stackPicture, kEmptyStack);
    EXPECT_EQ(screen().cardsLeft, "Deck (0)");
    // Lets the player draw again, so that the next click is stopped by the empty stack and not by
    // the rule of one draw a turn.
    me().MutableState().HasDrawn = 0;
    sent().clear();
    me().imgStack_Click();
    EXPECT_TRUE(sent().empty()) << "an empty stack gives nothing";
}

TEST_F(Turn, OutOfTurnEveryCommandIsIgnored) {
    Set({.server = {"2S", "3S", "4S"},
         .client = {"3D"},
         .stack = {"KC"},
         .upPile = {"5S"},
         .serverToMove = false});
    // Connecting and dealing have already sent messages; they are dropped so that an empty list
    // means these commands sent nothing.
    sent().clear();
    me().imgStack_Click();
    me().imgUpPile_Click(0);
    me().imgLocal_MouseDown(0, 1);
    me().imgLocal_MouseDown(0, 2);
    me().frTable_Click();
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(screen().boxes.empty());
    EXPECT_EQ(me().LocalSelection()[0], 0);
}

TEST_F(Turn, BeforeTheDrawEveryCardCommandSaysDrawFirst) {
    Set({.server = {"2S", "3S", "4S"}, .client = {"3D"}, .stack = {"KC"}});
    me().imgLocal_MouseDown(0, 1);
    me().imgLocal_MouseDown(0, 2);
    me().frTable_Click();
    // One box for each of the three commands: selecting, discarding and melding. The flag checked
    // next shows that the refused click selected nothing.
    EXPECT_EQ(screen().boxes, std::vector<std::string>(3, "Please Draw First"));
    EXPECT_EQ(me().LocalSelection()[0], 0);
}

TEST_F(Turn, TopCardOfTheUpPileMayNotBeDiscardedThisTurn) {
    // The stack is deep enough for the whole test: the client draws the Jack of Diamonds and the
    // server the Queen of Clubs, which leaves the King, so no discard ends the round by an empty
    // stack.
    Set({.server = {"2S", "9H"},
         .client = {"3D", "4C"},
         .stack = {"KC", "QC", "JD"},
         .upPile = {"7D"}});
    me().imgUpPile_Click(0);
    ASSERT_EQ(pair.Pump(), "");
    // The message carries the position in the up pile, here 0, in two digits.
    EXPECT_EQ(sent().back(), "M:U:00");
    EXPECT_EQ(st().NoDiscardCard, Card("7D"));
    // Refused although the answer Yes is waiting: the rule is checked before any question is put.
    Offer("7D");
    EXPECT_EQ(screen().boxes.back(), "You may not discard the Seven of Diamonds");
    Offer("9H", kAnswerNo);
    EXPECT_EQ(screen().calls.back(),
              "MsgBox|Discard the Nine of Hearts?|YesNo|Confirm Discard|None");
    EXPECT_EQ(st().LocalCount, 3) << "No leaves everything as it was";
    Offer("9H");
    EXPECT_EQ(sent().back(), "M:D:" + nformat(Card("9H")));
    // A discard becomes the new top, which is the last used place of the pile.
    EXPECT_EQ(st().UpPile[st().UpPileCount - 1], Card("9H"));
    ASSERT_EQ(pair.Pump(), "");

    // The next turn, after the next draw, the card may go.
    pair.client.game.imgStack_Click();
    ASSERT_EQ(pair.Pump(), "");
    // Offer clicks only for the server, so the client's answer and discard are written out here.
    pair.client.screen.answers.push_back(kAnswerYes);
    pair.client.game.imgLocal_MouseDown(0, 2);
    ASSERT_EQ(pair.Pump(), "");
    me().imgStack_Click();
    ASSERT_EQ(pair.Pump(), "");
    Offer("7D");
    EXPECT_EQ(sent().back(), "M:D:" + nformat(Card("7D")));
}

TEST_F(Turn, CardBelowTheTopMustBeMeldableAndThenMelded) {
    Set({.server = {"5H", "6H", "KS"},
         .client = {"3D"},
         .stack = {"KC", "QC"},
         .upPile = {"9C", "7H", "2D", "JC"}});
    // The Nine of Clubs fits nothing in reach, so the take is refused and the player may still
    // draw, which the zero in HasDrawn shows.
    me().imgUpPile_Click(0);
    EXPECT_EQ(screen().boxes.back(), "You cannot meld the Nine of Clubs");
    EXPECT_EQ(st().HasDrawn, 0);
    // The Seven completes the Five and Six of Hearts. The Two of Diamonds and Jack of Clubs above
    // it come along: 3 + 3 = 6 cards in hand, and only the Nine stays in the pile.
    me().imgUpPile_Click(1);
    EXPECT_EQ(st().LocalCount, 6) << "the card and every card above it";
    EXPECT_EQ(st().UpPileCount, 1);
    EXPECT_EQ(st().MustMeldCard, Card("7H"));
    ASSERT_EQ(pair.Pump(), "");
    // Until the Seven is melded no discard is accepted, not even of a card that has nothing to do
    // with it.
    Offer("KS");
    EXPECT_EQ(screen().boxes.back(), "You must meld the Seven of Hearts");
    Lay({"5H", "6H"});
    EXPECT_EQ(screen().boxes.back(), "Select at least 3 cards first");
    SelectCards(me(), {"5H", "6H"});  // deselect
    // King, Two and Jack are no meld at all, yet the box speaks of the Seven: the duty to meld it
    // is checked before the cards are judged.
    SelectCards(me(), {"KS", "2D", "JC"});
    me().frTable_Click();
    EXPECT_EQ(screen().boxes.back(), "Please meld the Seven of Hearts first");
    SelectCards(me(), {"KS", "2D", "JC"});
    Lay({"5H", "6H", "7H"});
    EXPECT_EQ(st().MustMeldCard, 0);
    // N stands where a lay-off would send its column. The cards follow by number, each with a
    // comma after it, the last one too.
    EXPECT_EQ(sent().back(), "M:M:N:44,45,46,");
    ASSERT_EQ(pair.Pump(), "");
    Offer("KS");
    EXPECT_EQ(sent().back(), "M:D:" + nformat(Card("KS")));
}

TEST_F(Turn, LastMeldableCardCannotBeDiscardedAndWarnOptionAsks) {
    Set({.server = {"8H"},
         .client = {"3D"},
         .stack = {"KC", "QC"},
         .melds = {{"5H", "6H", "7H"}},
         .drawn = true});
    // The Eight extends the run and is the whole hand, so discarding it is refused outright. With
    // a second card in hand, as in the next position, it is a matter for a question.
    Offer("8H");
    EXPECT_EQ(screen().boxes.back(), "You may not discard the Eight of Hearts. It is meldable.");

    Set({.server = {"8H", "2C"},
         .client = {"3D"},
         .stack = {"KC", "QC"},
         .melds = {{"5H", "6H", "7H"}},
         .drawn = true});
    // With the option switched on, a card that could be melded brings the warning, while the Two
    // of Clubs, which fits nowhere, still gets the ordinary question.
    me().mnuWarnMeld_Click();
    Offer("8H", kAnswerNo);
    EXPECT_EQ(
        screen().calls.back(),
        "MsgBox|The Eight of Hearts is meldable. Are you sure?|YesNo|Confirm Discard|Exclamation");
    Offer("2C", kAnswerNo);
    EXPECT_EQ(screen().calls.back(), "MsgBox|Discard the Two of Clubs?|YesNo|Confirm Discard|None");
}

TEST_F(Turn, MeldsScoreAndInvalidMeldsChangeNothing) {
    Set({.server = {"5D", "6D", "8D", "AC", "2C", "3C", "TH", "JH", "QH", "AS", "AD", "AH"},
         .client = {"3S"},
         .stack = {"KC", "QC"},
         .drawn = true});
    Lay({"5D", "6D", "8D"});
    EXPECT_EQ(screen().boxes.back(), "Not a Valid Meld");
    EXPECT_EQ(screen().calls.back(), "MsgBox|Not a Valid Meld|Ok|Error|None");
    EXPECT_EQ(me().LocalSelection()[HandPosition(me(), Card("5D"))], 1) << "still selected";
    // The refused cards are still selected and must be clicked off, or they would be part of the
    // next meld.
    SelectCards(me(), {"5D", "6D", "8D"});
    // Selected out of order but sent as 27, 28, 29, the order of the run.
    Lay({"3C", "AC", "2C"});
    EXPECT_EQ(sent().back(), "M:M:N:27,28,29,");
    Lay({"TH", "JH", "QH"});
    Lay({"AS", "AD", "AH"});
    ASSERT_EQ(pair.Pump(), "");
    // The Ace, Two and Three count 5 each, the Ten, Jack and Queen 10 each and the three high Aces
    // 15 each: 15 + 30 + 45 = 90. The three Diamonds left in hand keep the player from floating.
    EXPECT_EQ(me().CurrentScoreBoard().Scores,
              "Your Melded Score: 90     Opponent's Melded Score: 0");
    EXPECT_EQ(pair.client.game.CurrentScoreBoard().Scores,
              "Your Melded Score: 0     Opponent's Melded Score: 90");
}

TEST_F(Turn, LayOffsOnOwnAndOpponentsMelds) {
    Set({.server = {"4C", "AH", "9S"},
         .client = {"3S"},
         .stack = {"KC", "QC"},
         .melds = {{"AC", "2C", "3C"}},
         .drawn = true});
    // The opponent's meld: give its cards the opponent's sign on both sides.
    pair.server.game.MutableMelds().Tags.resize(26, 0);
    // Each column takes 13 places, so 26 makes room for a second one, which starts at 13.
    pair.client.game.MutableMelds().Tags.resize(26, 0);
    for (Integer c : CardsOf({"JH", "QH", "KH"})) {
        // The Jack of Hearts is 50, so Jack, Queen and King take rows 0 to 2 of column 1, places
        // 13 to 15.
        const int r = c - Card("JH");
        pair.server.game.MutableMelds().Tag(13 + r) = c;
        pair.client.game.MutableMelds().Tag(13 + r) = c;
        // The sign of the points tells who laid the card: plus for the local player, minus for the
        // opponent. The two games must therefore hold opposite signs for the same card.
        me().MutableState().MeldPoints[c] = -10;
        pair.client.game.MutableState().MeldPoints[c] = 10;
    }
    ASSERT_EQ(st().MeldPoints[Card("AC")], 5) << "the Ace beside a Two scores low";
    Lay({"4C"}, 0);
    // A lay-off sends its column number and then the whole column as it now stands, not just the
    // card added.
    EXPECT_EQ(sent().back(), "M:M:00:27,28,29,30,");
    EXPECT_EQ(st().MeldPoints[Card("4C")], 5);
    EXPECT_EQ(st().MeldPoints[Card("AC")], 5) << "cards already on the table keep theirs";
    Lay({"AH"}, 1);
    // The Ace is number 40 but follows the King, 52, because it is sent in its place in the run.
    // It scores high there, and for the player who laid it, while the King beside it stays the
    // opponent's.
    EXPECT_EQ(sent().back(), "M:M:01:50,51,52,40,");
    EXPECT_EQ(st().MeldPoints[Card("AH")], 15);
    EXPECT_EQ(st().MeldPoints[Card("KH")], -10);
    ASSERT_EQ(pair.Pump(), "");
    // With nothing selected both ways of laying are refused, each with its own minimum: three
    // cards for a new meld, one for a lay-off.
    Lay({});
    EXPECT_EQ(screen().boxes.back(), "Select at least 3 cards first");
    Lay({}, 0);
    EXPECT_EQ(screen().boxes.back(), "Select at least 1 card first");
}

// An empty hand has two outcomes. Melding the last cards while the stack still holds some makes
// the player float and passes the turn without a discard; discarding the last card ends the round,
// as the next test shows.
TEST_F(Turn, LayingDownTheLastCardFloatsAndPassesTheTurn) {
    Set({.server = {"5H", "6H", "7H"},
         .client = {"3S", "9D"},
         .stack = {"KC", "QC"},
         .drawn = true});
    Lay({"5H", "6H", "7H"});
    EXPECT_EQ(st().LocalFloating, kTrue);
    EXPECT_EQ(st().MyTurn, kFalse);
    EXPECT_EQ(st().HasDrawn, 0);
    EXPECT_EQ(me().CurrentScoreBoard().Float, "You Are Floating");
    ASSERT_EQ(pair.Pump(), "");
    EXPECT_EQ(pair.client.game.State().MyTurn, kTrue);
    EXPECT_TRUE(screen().results.empty()) << "floating does not end the round";
}

TEST_F(Turn, RoundEndedByAnEmptyHand) {
    Set({.server = {"9H"},
         .client = {"3S", "KD"},
         .stack = {"KC", "QC"},
         .melds = {{"5H", "6H", "7H"}},
         .drawn = true});
    // The run ends at the Seven, so the Nine does not fit it and may go as the last card.
    Offer("9H");
    ASSERT_EQ(pair.Pump(), "");
    EXPECT_EQ(screen().results, std::vector<std::string>{"You won that round"});
    EXPECT_EQ(pair.client.screen.results, std::vector<std::string>{"Your opponent won that round"});
    // 15 melded; the client holds 5 + 10.
    EXPECT_EQ(screen().roundBoards.back().LocalScore, "Your Score: 15");
    // Nothing melded, less the cards held: 0 - (5 + 10) = -15.
    EXPECT_EQ(screen().roundBoards.back().RemoteScore, "Your Opponent's Score: -15");
    EXPECT_EQ(st().GamesPlayed, 2) << "the server dealt the next round";
    EXPECT_EQ(pair.client.game.State().GamesPlayed, 2);
    EXPECT_EQ(st().MyTurn, kTrue) << "the server opens round two";
}

TEST_F(Turn, RoundEndedByAnEmptyStackCountsBothHands) {
    Set({.server = {"9H", "AS"}, .client = {"3S", "KD"}, .stack = {"KC"}});
    // Takes the last card. The round is not over yet: it ends with the discard that follows.
    me().imgStack_Click();
    ASSERT_EQ(pair.Pump(), "");
    Offer("KC");
    ASSERT_EQ(pair.Pump(), "");
    // The Nine and the Ace are still held. An Ace in hand counts 15, so 5 + 15 = 20 is lost, more
    // than the client's 5 + 10.
    EXPECT_EQ(screen().roundBoards.back().LocalScore, "Your Score: -20");
    EXPECT_EQ(screen().roundBoards.back().RemoteScore, "Your Opponent's Score: -15");
    EXPECT_EQ(screen().results.back(), "Your opponent won that round");
}

TEST_F(Turn, GameEndsAtFiveHundredWithUnequalTotals) {
    Set({.server = {"9H"},
         .client = {"3S"},
         .stack = {"KC", "QC"},
         .melds = {{"5H", "6H", "7H"}},
         .drawn = true});
    // Set well above 1 so that the start of a new game shows: another round would make it 5, a new
    // game makes it 1.
    for (Game* g : {&pair.server.game, &pair.client.game}) g->MutableState().GamesPlayed = 4;
    me().MutableState().LocalScore = 495;
    me().MutableState().RemoteScore = 480;
    pair.client.game.MutableState().LocalScore = 480;
    pair.client.game.MutableState().RemoteScore = 495;
    Offer("9H");  // +15 and -5: 510 and 475
    ASSERT_EQ(pair.Pump(), "");
    // The round's result comes first, then the game's.
    EXPECT_EQ(screen().results,
              (std::vector<std::string>{"You won that round", "You Won the Game!"}));
    EXPECT_EQ(pair.client.screen.results.back(), "You Lost the Game!");
    EXPECT_EQ(st().LocalScore, 0);
    EXPECT_EQ(st().GamesPlayed, 1) << "a new game starts with the next deal";
    EXPECT_EQ(pair.client.game.State().MyTurn, kTrue) << "the client opens a new game";
    EXPECT_EQ(me().CurrentScoreBoard().TotGamesPlayed, "Total Games Played: 0");
}

TEST_F(Turn, EqualTotalsAboveFiveHundredPlayOn) {
    Set({.server = {"3S"},
         .client = {"3D"},
         .stack = {"KC", "QC"},
         .melds = {{"5H", "6H", "7H"}},
         .drawn = true});
    // The client laid the Five (5 points) and holds a Three (5 points): both rounds give 0.
    for (Game* g : {&pair.server.game, &pair.client.game}) {
        // The run stays on the table but its points are rewritten. Only the Five of Hearts counts,
        // with a minus for the server and a plus for the client, which makes it the client's card
        // in both games.
        TableState& s = g->MutableState();
        s.MeldPoints.Fill(0);
        s.MeldPoints[Card("5H")] = g == &pair.server.game ? -5 : 5;
        s.LocalScore = 505;
        s.RemoteScore = 505;
    }
    // The server goes out with nothing melded and nothing held, 0; the client has 5 - 5 = 0. Both
    // stay at 505.
    Offer("3S");
    ASSERT_EQ(pair.Pump(), "");
    // The tied round is the only result: totals past 500 do not end the game while they are equal.
    EXPECT_EQ(screen().results, std::vector<std::string>{"You tied that round"});
    EXPECT_EQ(st().LocalScore, 505);
    EXPECT_EQ(pair.client.game.State().RemoteScore, 505);
}

}  // namespace
}  // namespace parlino::testing
