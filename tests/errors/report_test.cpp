// SPDX-License-Identifier: GPL-3.0-or-later
// Run-time errors: the checked primitives, the report text, and a failed step reported under
// its procedure's name while the procedure carries on (Yes) or the program ends (No).
#include "errors/report.h"

#include <gtest/gtest.h>

#include <functional>

#include "errors/runtime_error.h"
#include "game/cards.h"
#include "parlino_config.h"
#include "support/errors.h"
#include "support/table_builder.h"

namespace parlino {
namespace {

using parlino::testing::ErrorNumber;

using testing::Put;
using testing::TestGame;

TEST(ReportText, ExactText) {
    // A std::string, so that the joined literals below can be added to it with +. The expected
    // address comes from the build's configuration and is not repeated here.
    const std::string address = PARLINO_SUPPORT_ADDRESS;
    EXPECT_EQ(SupportAddress(), address);
    // The box and the clipboard get this same text, so its line ends, blank lines and the "number:
    // description" line are compared character by character.
    EXPECT_EQ(ReportText("Data_Process", 9, "Subscript out of range"),
              "An error has occurred in Data_Process:\r\n"
              "\r\n"
              "9: Subscript out of range\r\n"
              "\r\n"
              "Continue Program? (Choosing No will end the program.)\r\n"
              "(Also, this error has been copied to the clipboard.\r\n"
              "Please paste into an email to " +
                  address + ")");
    // A second procedure and error show that only the name, the number and the description vary.
    EXPECT_EQ(ReportText("CheckEndOfGame", 6, "Overflow"),
              "An error has occurred in CheckEndOfGame:\r\n\r\n6: Overflow\r\n\r\n"
              "Continue Program? (Choosing No will end the program.)\r\n"
              "(Also, this error has been copied to the clipboard.\r\n"
              "Please paste into an email to " +
                  address + ")");
}

TEST(RuntimeErrors, CheckedPrimitives) {
    struct Case {
        const char* name;
        std::function<void()> step;
        int number;
    };
    // The steps below capture these by reference and run in table order only in the loop at the
    // end, so they share one state.
    CardArray cards;
    IntArray<53> points;
    MeldTable table;
    CardArray full;
    Integer fullCount = 0;
    // Fills indices 0 to 51 and brings the count to 52; the next append would have to write at
    // index 52.
    for (int i = 0; i < 52; ++i) Push(full, fullCount, 1);
    // Each limit is tried on both sides: 51 and 52 for the cards, 52 and 53 for the points, 32767
    // and 32768 for an Integer. A number of 0 means the step raised no error.
    const Case cases[] = {
        {"index 52 of 52", [&] { cards[52] = 1; }, kSubscriptOutOfRange},
        {"index -1", [&] { (void)cards[-1]; }, kSubscriptOutOfRange},
        {"last index", [&] { cards[51] = 1; }, 0},
        {"index 53 of 53", [&] { (void)points[53]; }, kSubscriptOutOfRange},
        {"card 52's points", [&] { points[52] = 15; }, 0},
        {"the empty table's second image", [&] { (void)table.Tag(1); }, kSubscriptOutOfRange},
        {"a negative image", [&] { (void)table.Tag(-1); }, kSubscriptOutOfRange},
        {"a 53rd card", [&] { Push(full, fullCount, 2); }, kSubscriptOutOfRange},
        {"32768", [] { ToInteger(32768); }, kOverflow},
        {"-32769", [] { ToInteger(-32769L); }, kOverflow},
        {"32767", [] { ToInteger(32767); }, 0},
        {"-32768", [] { ToInteger(-32768); }, 0},
        {"32767 + 1", [] { Add(32767, 1); }, kOverflow},
        {"-32768 - 1", [] { Add(-32768, -1); }, kOverflow},
        {"a large double", [] { ToInteger(1e9); }, kOverflow},
    };
    for (const Case& c : cases) EXPECT_EQ(ErrorNumber(c.step), c.number) << c.name;
    // The append must fail before it raises the count. A count of 53 would send every later loop
    // over the hand past the end of the array.
    EXPECT_EQ(fullCount, 52) << "a failed append changes nothing";
}

// A deal list of the codes 1..52 in order, with one field replaced.
std::string DealBody(int position, const std::string& field) {
    // The position counts from 0: DealBody(3, "70000") puts 70000 in the fourth field, where code
    // 4 would stand, and leaves the other 51 alone. A comma follows each field, the last one
    // included.
    std::string body = "s:";
    for (int i = 0; i < 52; ++i) body += (i == position ? field : nformat(i + 1)) + ",";
    return body;
}

// Each case brings a fresh game into a state, often one written straight into the fields because
// ordinary play would not reach it, and then makes one call. The error must not leave that call:
// it ends in one report that names the procedure, and a procedure with a result returns false or
// 0.
TEST(ReportError, FaultsAreReportedUnderTheProcedure) {
    struct Case {
        const char* name;
        std::function<void(TestGame&)> setUp;
        std::function<void(TestGame&)> run;
        const char* procedure;
        int number;
        const char* description;
    };
    const auto noSetUp = [](TestGame&) {};
    const Case cases[] = {
        {"a discard code beyond an Integer", noSetUp,
         [](TestGame& t) { t.game.Data_Process("M:D:99999"); }, "Data_Process", 6, "Overflow"},
        {"a take position beyond an Integer", noSetUp,
         [](TestGame& t) { t.game.Data_Process("M:U:99999"); }, "Data_Process", 6, "Overflow"},
        {"a deal field beyond an Integer", noSetUp,
         [](TestGame& t) { t.game.Data_Process(DealBody(3, "70000")); }, "Data_Process", 6,
         "Overflow"},
        {"a discard of a card the opponent does not hold",
         [](TestGame& t) { Put(t.st().RemoteHand, t.st().RemoteCount, "KD 2C"); },
         [](TestGame& t) { t.game.Data_Process("M:D:07"); }, "Data_Process", 9,
         "Subscript out of range"},
        {"a lay-off on a column that does not exist",
         [](TestGame& t) { Put(t.st().RemoteHand, t.st().RemoteCount, "KD 7S"); },
         [](TestGame& t) { t.game.Data_Process("M:M:05:07,08,09,"); }, "Data_Process", 9,
         "Subscript out of range"},
        {"a meld of fourteen cards", noSetUp,
         [](TestGame& t) {
             t.game.Data_Process("M:M:N:01,02,03,04,05,06,07,08,09,10,11,12,13,14,");
         },
         "Data_Process", 9, "Subscript out of range"},
        {"a draw into a full hand",
         [](TestGame& t) {
             // The 52 cards take indices 0 to 51, so the drawn card would need index 52.
             for (int i = 0; i < 52; ++i) t.st().RemoteHand[i] = static_cast<Integer>(i + 1);
             t.st().RemoteCount = 52;
             // The stack holds one card, so the draw does not fail for want of a card and the full
             // hand is what stops it.
             t.st().Stack[0] = 1;
             t.st().StackCount = 1;
         },
         [](TestGame& t) { t.game.Data_Process("M:N:"); }, "Data_Process", 9,
         "Subscript out of range"},
        {"a hand count beyond the array", [](TestGame& t) { t.st().LocalCount = 60; },
         [](TestGame& t) { EXPECT_FALSE(t.game.CheckMeld(1)); }, "CheckMeld", 9,
         "Subscript out of range"},
        {"a stack count beyond the array", [](TestGame& t) { t.st().StackCount = 60; },
         [](TestGame& t) { EXPECT_EQ(t.game.GetTopCardFromStack(), 0); }, "GetTopCardFromStack", 9,
         "Subscript out of range"},
        {"sorting a hand count beyond the array", [](TestGame& t) { t.st().LocalCount = 53; },
         [](TestGame& t) { t.game.SortHand(); }, "SortHand", 9, "Subscript out of range"},
        {"a known count beyond the array", [](TestGame& t) { t.st().KnownCount = 99; },
         [](TestGame& t) { EXPECT_FALSE(t.game.CardIsKnown(5)); }, "CardIsKnown", 9,
         "Subscript out of range"},
        {"a total beyond an Integer",
         [](TestGame& t) {
             // 32760 + 15 = 32775, which is 8 more than the 32767 an Integer can hold.
             t.st().LocalScore = 32760;
             t.st().MeldPoints[1] = 15;
             t.st().StackCount = 0;
         },
         [](TestGame& t) { t.game.CheckEndOfGame(); }, "CheckEndOfGame", 6, "Overflow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new game for each case: a box left by an earlier one would spoil the count of one
        // below.
        TestGame t;
        c.setUp(t);
        c.run(t);
        const std::string text = ReportText(c.procedure, c.number, c.description);
        // ASSERT, because the next line reads boxes[0], which does not exist if nothing was
        // reported.
        ASSERT_EQ(t.screen.boxes.size(), 1u);
        EXPECT_EQ(t.screen.boxes[0], text);
        EXPECT_EQ(t.screen.clipboard, text);
        // The logged call also fixes the buttons, the title and the icon, which the text alone
        // does not show.
        EXPECT_EQ(t.screen.Count("MsgBox|" + text + "|YesNo|Program Error|Critical"), 1);
        EXPECT_FALSE(t.game.Ended());
    }
}

TEST(ReportError, YesCarriesOnWithTheNextStep) {
    TestGame t;
    t.st().Role = kClient;
    // The slot marked connected is the one the data arrives on below.
    t.link.states[0] = kStateConnected;
    t.screen.answers = {kAnswerYes};
    // The refused deal is the failed step; the next body of the same arrival is the next one.
    t.game.tcpTalker_DataArrival(0, "(" + DealBody(3, "99999") + ")(C:still here)");

    ASSERT_EQ(t.screen.boxes.size(), 1u);
    EXPECT_EQ(t.screen.boxes[0], ReportText("Data_Process", 6, "Overflow"));
    // The whole list is compared, so the refused deal must not have left a chat line of its own
    // either.
    EXPECT_EQ(t.screen.chat, std::vector<std::string>{"OPPONENT: still here"});
    EXPECT_FALSE(t.game.Ended());
}

TEST(ReportError, NoEndsTheProgramAtOnce) {
    TestGame t;
    t.st().Role = kClient;
    t.link.states[0] = kStateConnected;
    t.screen.answers = {kAnswerNo};
    t.game.tcpTalker_DataArrival(0, "(" + DealBody(3, "99999") + ")");

    EXPECT_EQ(t.screen.boxes.size(), 1u);
    EXPECT_EQ(t.screen.clipboard, ReportText("Data_Process", 6, "Overflow"));
    // The screen's record and the game's own flag are checked separately: the program was told to
    // end, and the game knows that it has.
    EXPECT_TRUE(t.screen.endedNow);
    EXPECT_TRUE(t.game.Ended());
    EXPECT_EQ(t.screen.Count("Unload"), 0) << "no unload and no quit question";
    // Both fields still hold a fresh game's 0, so the refused deal neither filled the stack nor
    // counted a round.
    EXPECT_EQ(t.st().StackCount, 0) << "nothing after the failed step ran";
    EXPECT_EQ(t.st().GamesPlayed, 0);

    // Whatever else arrives is no longer handled.
    t.game.tcpTalker_DataArrival(0, "(M:D:99999)");
    EXPECT_EQ(t.screen.boxes.size(), 1u);
}

}  // namespace
}  // namespace parlino
