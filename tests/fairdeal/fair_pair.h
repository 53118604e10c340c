// SPDX-License-Identifier: GPL-3.0-or-later
// Two games joined in memory on a connection where both deal fairly, each body passing a
// hook that may change or drop it on its way (a cheating side), and a simple player for each
// seat that chooses from its own hand and the table only.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "bot/moves.h"
#include "game/game.h"
#include "game/oracle.h"
#include "support/fake_link.h"
#include "support/fake_screen.h"

namespace parlino::testing {

class FairLink : public MemoryLink {
public:
    using MemoryLink::MemoryLink;
    bool fair = true;
    bool FairDeal() const override { return fair && connected; }
};

class FakeWait : public WaitTimer {
public:
    int ms = 0;  // 0: no wait running
    void StartWait(int wait) override { ms = wait; }
    void StopWait() override { ms = 0; }
};

struct FairSeat {
    explicit FairSeat(int element) : link(element), game(screen, link) {
        game.SetPauseMilliseconds(0);
        game.SetWaitTimer(&wait);
    }
    FakeScreen screen;
    FairLink link;
    FakeWait wait;
    Game game;
};

// The seat's move, chosen from its own hand and the table: the stack while it holds more than
// `keepStack` cards (else the up pile's top), then the first meld or lay-off the rules allow,
// else the first discard they allow.
inline std::optional<Move> SimpleMove(const Game& g, int keepStack = 0) {
    if (g.RoundSettled() || g.AwaitingCard()) return std::nullopt;
    const TableState& st = g.State();
    const rules::Phase phase = rules::PhaseOf(st);
    if (phase.step == rules::Phase::Step::NoRound || phase.seat != Side::Local) return std::nullopt;
    const std::vector<Move> moves = rules::LegalMoves(st, g.Melds(), Side::Local);
    if (phase.step == rules::Phase::Step::Draw) {
        const bool stack = st.StackCount > keepStack;
        for (const Move& m : moves) {
            if ((m.kind == Move::Kind::DrawStack) == stack &&
                (stack || m.index == st.UpPileCount - 1))
                return m;
        }
        return moves.empty() ? std::nullopt : std::optional<Move>(moves.front());
    }
    for (const Move& m : moves)
        if (m.kind == Move::Kind::Meld || m.kind == Move::Kind::LayOff) return m;
    for (const Move& m : moves)
        if (m.kind == Move::Kind::Discard) return m;
    return std::nullopt;
}

struct FairPair {
    FairSeat server{1};
    FairSeat client{0};
    // Sees every body on its way (fromServer: the server sent it); returns what is delivered,
    // an empty text for nothing.
    using Hook = std::function<std::string(bool fromServer, const std::string& body)>;
    Hook hook;
    // Runs after every delivered frame.
    std::function<void()> afterEach;
    // The client keeps this many cards on the stack for the server (see SimpleMove).
    int clientKeepsStack = 0;

    void Connect() {
        client.screen.inputs.push_back("127.0.0.1");
        client.game.mnuClient_Click();
        server.game.tcpTalker_ConnectionRequest(0, 1);
    }

    bool Deliver(FairSeat& from, FairSeat& to, int toElement, bool fromServer) {
        if (from.link.outbox.empty()) return false;
        std::string frame = from.link.outbox.front();
        from.link.outbox.pop_front();
        if (hook) {
            const std::string body = hook(fromServer, frame.substr(1, frame.size() - 2));
            if (body.empty()) return true;
            frame = "(" + body + ")";
        }
        to.game.tcpTalker_DataArrival(toElement, frame);
        if (afterEach) afterEach();
        return true;
    }

    // Delivers what waits both ways, one frame at a time; false when it never stops.
    bool Pump() {
        for (int guard = 0; guard < 20000; ++guard) {
            if (!Deliver(server, client, 0, true) && !Deliver(client, server, 1, false))
                return true;
        }
        return false;
    }

    bool Ended() const { return server.screen.unloaded || client.screen.unloaded; }

    // Plays until `rounds` rounds are settled on both sides, or nobody can move; false when
    // a side got stuck.
    bool Play(int rounds) {
        for (int turn = 0; turn < 5000; ++turn) {
            if (!Pump()) return false;
            if (Ended()) return true;
            if (static_cast<int>(server.screen.rounds.size()) >= rounds &&
                static_cast<int>(client.screen.rounds.size()) >= rounds)
                return true;
            FairSeat& mover = server.game.State().MyTurn ? server : client;
            const auto move = SimpleMove(mover.game, &mover == &client ? clientKeepsStack : 0);
            if (!move) return false;
            bot::Perform(mover.game, *move);
        }
        return false;
    }
};

}  // namespace parlino::testing
