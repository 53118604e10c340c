// Whole recorded games replayed through two cores: each side's moves become its own clicks,
// every body it sends must equal the recording, the copies mirror after every message, and
// every round ends with the recorded results and totals.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "net/text.h"
#include "support/engine_pair.h"

namespace parlino::testing {
namespace {

// Reads recorded games into Line entries, gives the recorded decks to an EnginePair and plays each
// message as clicks on the side that sent it. A Line is either a message or a round end, and a
// round above zero tells them apart. The body a click produces is compared through sentBodies and
// then pumped to the other side, so both copies have caught up before the next click. Round ends
// play nothing and only check what the two screens were shown. The deck codes must be in place
// before Connect.
struct Line {
    std::string from, body;  // a message
    int round = 0;           // or a round end
    int serverResult = 0, serverTotal = 0, clientResult = 0, clientTotal = 0;
    bool gameOver = false;
    std::string winner;
};

std::vector<Line> Load(const std::string& name) {
    // A recording that cannot be opened yields no lines, which the test catches with its check for
    // an empty list.
    std::ifstream in(std::string(PARLINO_RECORDINGS) + "/" + name);
    const std::regex message(R"re(\{"from": "(\w+)", "body": "([^"]*)"\})re");
    const std::regex roundEnd(
        R"re("round_end": (\d+), "server": \{"result": (-?\d+), "total": (-?\d+)\}, "client": \{"result": (-?\d+), "total": (-?\d+)\}, "game_over": (true|false)(, "winner": "(\w+)")?)re");
    std::vector<Line> lines;
    std::string text;
    std::smatch m;
    while (std::getline(in, text)) {
        Line line;
        if (std::regex_search(text, m, message)) {
            line.from = m[1];
            line.body = m[2];
        } else if (std::regex_search(text, m, roundEnd)) {
            line.round = std::stoi(m[1]);
            line.serverResult = std::stoi(m[2]);
            line.serverTotal = std::stoi(m[3]);
            line.clientResult = std::stoi(m[4]);
            line.clientTotal = std::stoi(m[5]);
            line.gameOver = m[6] == "true";
            // Group 8 lies in the optional winner part and converts to an empty string when that
            // part is absent.
            line.winner = m[8];
        } else {
            // Skipped lines leave no entry, so the number in a failure trace counts parsed entries
            // and can be lower than the line number in the recording.
            continue;
        }
        lines.push_back(line);
    }
    return lines;
}

// Selects the listed cards that are in the local hand.
void Select(Side& side, const std::string& list) {
    for (const std::string& item : Split(list, ',')) {
        if (item.empty()) continue;
        // The position is looked up afresh for each card. A lay-off body also lists the cards
        // already in the column; these are not in the hand and are passed over.
        const int at = HandPosition(side.game, ReadNumber(item));
        if (at >= 0) side.game.imgLocal_MouseDown(at, 1);
    }
}

void Play(Side& side, const std::string& body) {
    Game& g = side.game;
    if (body.rfind("M:N:", 0) == 0) {
        g.imgStack_Click();
    } else if (body.rfind("M:U:", 0) == 0) {
        g.imgUpPile_Click(ReadNumber(body.substr(4)));
    } else if (body.rfind("M:D:", 0) == 0) {
        // The answer has to be queued before the click, because the confirmation is asked while
        // the click is being handled.
        side.screen.answers.push_back(kAnswerYes);
        g.imgLocal_MouseDown(HandPosition(g, ReadNumber(body.substr(4))), 2);
    } else if (body.rfind("M:M:N:", 0) == 0) {
        // This prefix must be tested before the shorter "M:M:", which matches it too and would
        // take "N:" for a column number.
        Select(side, body.substr(6));
        g.frTable_Click();
    } else if (body.rfind("M:M:", 0) == 0) {
        Select(side, body.substr(7));
        // In "M:M:02:05,06,07," the column is the two digits at index 4 and the cards start at
        // index 7. Column 2 times kMeldRows is the tag of that column's first row.
        g.imgMeld_Click(ReadNumber(body.substr(4, 2)) * kMeldRows);
    }
}

class Replay : public ::testing::TestWithParam<const char*> {};

TEST_P(Replay, BothCoresAgreeWithTheRecording) {
    const std::vector<Line> lines = Load(GetParam());
    ASSERT_FALSE(lines.empty());
    EnginePair pair;
    for (const Line& line : lines) {
        // The deals of all rounds go into one list, in recorded order, before connecting, because
        // the server sends its first deal as soon as a client connects.
        if (line.body.rfind("s:", 0) != 0) continue;
        for (const std::string& item : Split(line.body.substr(2), ',')) {
            // The lists end in a comma, so an empty last item is possible and must not become a
            // code.
            if (!item.empty()) pair.deckCodes.push_back(ReadNumber(item));
        }
    }
    pair.Connect(true);

    std::size_t checked[2] = {0, 0};  // bodies of each side compared so far
    int previous[2] = {0, 0};         // totals before the round: server, client
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const Line& line = lines[n];
        SCOPED_TRACE("line " + std::to_string(n + 1) + ": " + line.body);
        if (line.round > 0) {
            const int results[2] = {line.serverResult, line.clientResult};
            const int totals[2] = {line.serverTotal, line.clientTotal};
            Side* sides[2] = {&pair.server, &pair.client};
            for (int s = 0; s < 2; ++s) {
                auto& boards = sides[s]->screen.roundBoards;
                // Boards pile up over the whole replay, so their number must equal the round
                // number; a round shown twice or not at all stops the test here.
                ASSERT_EQ(boards.size(), static_cast<std::size_t>(line.round));
                EXPECT_EQ(boards.back().LocalScore, "Your Score: " + std::to_string(totals[s]));
                EXPECT_EQ(boards.back().RemoteScore,
                          "Your Opponent's Score: " + std::to_string(totals[1 - s]));
                // The result is the change in the total: 120 before the round and 95 after it must
                // be recorded as -25.
                EXPECT_EQ(totals[s] - previous[s], results[s]);
                // The typed summary carries the same figures, both sides' of them.
                const auto& rounds = sides[s]->screen.rounds;
                ASSERT_EQ(rounds.size(), static_cast<std::size_t>(line.round));
                const RoundSummary& r = rounds.back();
                EXPECT_EQ(r.local.result, results[s]);
                EXPECT_EQ(r.local.total, totals[s]);
                EXPECT_EQ(r.remote.result, results[1 - s]);
                EXPECT_EQ(r.remote.total, totals[1 - s]);
                EXPECT_EQ(r.local.melded - r.local.inHand, r.local.result);
                EXPECT_EQ(r.remote.melded - r.remote.inHand, r.remote.result);
            }
            if (line.gameOver) {
                const bool serverWon = line.winner == "server";
                for (int s = 0; s < 2; ++s) {
                    const auto& games = sides[s]->screen.games;
                    ASSERT_FALSE(games.empty());
                    // For s = 0 the flag is true when the server won, for s = 1 when it did not,
                    // so exactly one side is told that it won.
                    EXPECT_EQ(games.back(),
                              (GameResult{serverWon == (s == 0), totals[s], totals[1 - s]}));
                }
                EXPECT_EQ(pair.server.screen.results.back(),
                          serverWon ? "You Won the Game!" : "You Lost the Game!");
                EXPECT_EQ(pair.client.screen.results.back(),
                          serverWon ? "You Lost the Game!" : "You Won the Game!");
                // The next game counts from zero, so its first result equals its first total.
                previous[0] = previous[1] = 0;
            } else {
                previous[0] = totals[0];
                previous[1] = totals[1];
            }
            continue;
        }
        const int s = line.from == "server" ? 0 : 1;
        Side& mover = s == 0 ? pair.server : pair.client;
        // A deal needs no click: the core must have sent it by itself, and it is only compared
        // below.
        if (line.body.rfind("s:", 0) != 0) Play(mover, line.body);
        for (const std::string& box : mover.screen.boxes) {
            ASSERT_EQ(box.rfind("Discard the ", 0), 0u) << box;  // confirmations only
        }
        // Emptied so that the next message is checked against its own boxes only, and so that the
        // final count of zero can hold.
        mover.screen.boxes.clear();
        ASSERT_LT(checked[s], mover.link.sentBodies.size()) << "nothing sent";
        // The index moves by one for each recorded message, so a surplus body is not lost: it
        // turns up as a mismatch at this side's next message.
        ASSERT_EQ(mover.link.sentBodies[checked[s]], line.body);
        ++checked[s];
        ASSERT_EQ(pair.Pump(), "");
    }
    EXPECT_EQ(pair.server.screen.boxes.size() + pair.client.screen.boxes.size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Recorded, Replay,
                         ::testing::Values("game-103.jsonl", "game-109.jsonl", "game-110.jsonl",
                                           "game-125.jsonl", "game-131.jsonl", "game-200.jsonl",
                                           "game-203.jsonl"),
                         [](const auto& info) {
                             std::string name = info.param;
                             // Test names may hold only letters, digits and underscores, so
                             // "game-103.jsonl" is cut to "103".
                             name = name.substr(5, 3);
                             return "game" + name;
                         });

}  // namespace
}  // namespace parlino::testing
