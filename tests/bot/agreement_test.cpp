// SPDX-License-Identifier: GPL-3.0-or-later
// At every position of the recorded games, the three paths that make a move agree with the
// oracle: the mover's local command sends a body exactly for the moves the oracle allows, the
// other core's received-body check passes exactly those bodies, and the bot's move lists are
// the oracle's list. The oracle asked from the other copy, for the other seat, agrees too.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "bot/moves.h"
#include "bot/view.h"
#include "game/cards.h"
#include "game/encoding.h"
#include "game/oracle.h"
#include "net/peer_check.h"
#include "support/fake_link.h"
#include "support/recording.h"

namespace parlino::testing {
namespace {

using rules::Refusal;
using K = Move::Kind;

std::set<std::string> Described(const std::vector<Move>& moves) {
    std::set<std::string> out;
    for (Move m : moves) {
        std::sort(m.cards.begin(), m.cards.end());
        out.insert(bot::Describe(m));
    }
    return out;
}

// The moves worth asking about: the oracle's own list and its near misses.
std::vector<Move> Candidates(const TableState& st, const MeldTable& melds) {
    std::vector<Move> out = rules::LegalMoves(st, melds, parlino::Side::Local);
    out.push_back({K::DrawStack, -1, {}});
    for (int i = 0; i <= st.UpPileCount; ++i) out.push_back({K::TakeUp, i, {}});
    std::vector<Integer> hand;
    for (int i = 0; i < st.LocalCount; ++i) hand.push_back(st.LocalHand[i]);
    for (Integer c : hand) out.push_back({K::Discard, -1, {c}});
    for (auto& cards : rules::MeldCandidates(hand)) out.push_back({K::Meld, -1, cards});
    if (hand.size() >= 3) out.push_back({K::Meld, -1, {hand[0], hand[1], hand[2]}});
    for (int col = 0; col < melds.ColumnCount(); ++col) {
        for (auto& cards : rules::LayOffCandidates(hand, ColumnCards(melds, col)))
            out.push_back({K::LayOff, col, cards});
        for (std::size_t i = 0; i < hand.size() && i < 3; ++i)
            out.push_back({K::LayOff, col, {hand[i]}});
    }
    return out;
}

// The body the mover would send for the move.
std::string Body(const TableState& st, const MeldTable& melds, const Move& m) {
    switch (m.kind) {
        case K::DrawStack:
            return kDrawBody + nformat(st.StackCount > 0 ? st.Stack[st.StackCount - 1] : 0);
        case K::TakeUp:
            return kTakeBody + nformat(m.index);
        case K::Discard:
            return kDiscardBody + nformat(m.cards.front());
        case K::Meld:
        case K::LayOff: {
            MeldCards whole(m.cards.begin(), m.cards.end());
            if (m.kind == K::LayOff) {
                const MeldCards column = ColumnCards(melds, m.index);
                whole.insert(whole.end(), column.begin(), column.end());
            }
            SortMeld(whole);
            std::string list;
            for (Integer c : whole) list += nformat(c) + ",";
            return m.kind == K::Meld ? kNewMeldBody + list
                                     : kMeldBody + nformat(m.index) + ":" + list;
        }
        case K::Deal:
            break;
    }
    return "";
}

// A core to try local commands on, connected on both elements.
struct Scratch {
    Scratch() {
        link.states[0] = link.states[1] = kStateConnected;
        game.SetPauseMilliseconds(0);
    }
    FakeScreen screen;
    FakeLink link;
    Game game{screen, link};
};

// The local command for the move, on a scratch core holding the position; the body it sent,
// or nothing.
std::string LocalCommand(Scratch& scratch, const Side& mover, const Move& m) {
    Game& g = scratch.game;
    g.MutableState() = mover.game.State();
    g.MutableMelds() = mover.game.Melds();
    g.RefreshHands('B');  // no selection left from the last trial
    scratch.screen.Clear();
    const std::size_t before = scratch.link.sent.size();
    auto select = [&] {
        for (Integer c : m.cards) g.imgLocal_MouseDown(HandPosition(g, c), 1);
    };
    switch (m.kind) {
        case K::DrawStack:
            g.imgStack_Click();
            break;
        case K::TakeUp:
            g.imgUpPile_Click(m.index);
            break;
        case K::Discard:
            g.imgLocal_MouseDown(HandPosition(g, m.cards.front()), 2);
            break;
        case K::Meld:
            select();
            g.frTable_Click();
            break;
        case K::LayOff:
            select();
            g.imgMeld_Click(m.index * kMeldRows);
            break;
        case K::Deal:
            break;
    }
    if (scratch.link.sent.size() == before) return "";
    const std::string& frame = scratch.link.sent[before];
    return frame.substr(1, frame.size() - 2);
}

struct Tally {
    long positions = 0, trials = 0, refused = 0;
};

void CheckPosition(Scratch& scratch, const Side& mover, const Side& other, Tally& tally) {
    const TableState& st = mover.game.State();
    const MeldTable& melds = mover.game.Melds();
    const std::vector<Move> legal = rules::LegalMoves(st, melds, parlino::Side::Local);
    ++tally.positions;

    // The other copy, asked for the other seat, and the bot, asked on what it may see.
    EXPECT_EQ(
        Described(rules::LegalMoves(other.game.State(), other.game.Melds(), parlino::Side::Remote)),
        Described(legal));
    const bot::PlayerView view = bot::PlayerView::Of(mover.game);
    const bot::View v = view.Visible();
    EXPECT_EQ(Described(v.ToDraw() ? bot::LegalDraws(v) : bot::LegalPlays(v)), Described(legal));

    for (const Move& m : Candidates(st, melds)) {
        SCOPED_TRACE(bot::Describe(m));
        ++tally.trials;
        const bool allowed = rules::IsLegal(st, melds, parlino::Side::Local, m) == Refusal::None;
        tally.refused += allowed ? 0 : 1;
        const std::string body = Body(st, melds, m);
        const std::string sent = LocalCommand(scratch, mover, m);
        EXPECT_EQ(!sent.empty(), allowed) << "the local command";
        if (allowed) {
            EXPECT_EQ(sent, body);
        }
        PeerMove parsed;
        const PeerRefusal r = CheckPeerBody(body, {other.game.State(), other.game.Melds()}, parsed);
        EXPECT_EQ(r.number == 0, allowed) << "the received body " << body << ": " << r.told.reason;
    }
    // The seat that is not on turn may do nothing.
    for (const Move& m : Candidates(other.game.State(), other.game.Melds())) {
        EXPECT_NE(rules::IsLegal(other.game.State(), other.game.Melds(), parlino::Side::Local, m),
                  Refusal::None);
    }
}

class Agreement : public ::testing::TestWithParam<const char*> {};

TEST_P(Agreement, LocalReceivedAndBotPathsAgreeWithTheOracleAtEveryPosition) {
    const std::vector<Line> lines = Load(GetParam());
    ASSERT_FALSE(lines.empty());
    EnginePair pair;
    ScriptDeals(pair, lines);
    pair.Connect(true);
    Scratch scratch;
    Tally tally;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const Line& line = lines[n];
        if (line.round > 0) continue;
        if (line.body.rfind("s:", 0) == 0) {
            ASSERT_EQ(pair.Pump(), "");  // the deal reaches the client
            continue;
        }
        SCOPED_TRACE("line " + std::to_string(n + 1) + ": " + line.body);
        Side& mover = line.from == "server" ? pair.server : pair.client;
        Side& other = line.from == "server" ? pair.client : pair.server;
        CheckPosition(scratch, mover, other, tally);
        if (HasFailure()) return;
        Play(mover, line.body);
        mover.screen.boxes.clear();
        ASSERT_EQ(pair.Pump(), "");
    }
    EXPECT_GT(tally.positions, 100);
    EXPECT_GT(tally.refused, tally.positions) << "the near misses are asked too";
}

INSTANTIATE_TEST_SUITE_P(Recorded, Agreement, ::testing::ValuesIn(kRecordedGames),
                         [](const auto& info) {
                             return "game" + std::string(info.param).substr(5, 3);
                         });

}  // namespace
}  // namespace parlino::testing
