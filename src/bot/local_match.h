// SPDX-License-Identifier: GPL-3.0-or-later
// Two computer opponents playing each other in memory: two cores joined by message queues,
// no sockets and no timers. After every delivered message the two copies must agree. Used to
// measure the bot's strength, by the tests, the benchmarks and the fuzzer's set-up.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "bot/bot_screen.h"
#include "bot/strategy.h"
#include "game/game.h"
#include "net/queue_link.h"

namespace parlino::bot {

struct MatchResult {
    int serverWins = 0;
    int clientWins = 0;
    int rounds = 0;
    long messages = 0;
    long moves = 0;
    int refusals = 0;
    int errors = 0;
    std::string fault;  // a divergence, a hang or a side with no legal move; empty when none
};

class LocalMatch {
public:
    LocalMatch(Level server, Level client, std::uint64_t seed);

    // Called with every frame as it is delivered, and which side sent it.
    std::function<void(bool fromServer, const std::string& frame)> onDelivered;

    // Comparing the two copies after every message is on unless switched off (for timing).
    void CheckMirror(bool on) { checkMirror_ = on; }
    // The search budget of a strong side.
    void SetBudget(const SearchBudget& budget) {
        server_.player.SetBudget(budget);
        client_.player.SetBudget(budget);
    }
    Player& ServerPlayer() { return server_.player; }
    Player& ClientPlayer() { return client_.player; }

    // The client connects, the server accepts and deals.
    void Connect();
    // One event: the oldest waiting message is delivered, or else the side on turn makes one
    // move. False when nothing could happen or a fault was found.
    bool Step();
    // Steps until `games` games are over (or a fault, or `maxSteps`).
    MatchResult Play(int games, long maxSteps = 2'000'000);

    Game& Server() { return server_.game; }
    Game& Client() { return client_.game; }
    const MatchResult& Result() const;
    int GamesDone() const { return result_.serverWins + result_.clientWins; }
    // Whether a message has been sent and not yet delivered.
    bool InFlight() const { return !server_.link.outbox.empty() || !client_.link.outbox.empty(); }

private:
    struct Seat {
        Seat(int element, Level level, std::uint64_t seed)
            : link(element), game(screen, link), player(level, seed) {
            game.SetPauseMilliseconds(0);
        }
        BotScreen screen;
        QueueLink link;
        Game game;
        Player player;
    };

    bool Deliver(Seat& from, Seat& to, int toElement);
    bool Move();

    Seat server_;
    Seat client_;
    MatchResult result_;
    mutable MatchResult view_;
    long turnMoves_ = 0;
    bool checkMirror_ = true;
    bool lastMoverServer_ = false;
};

}  // namespace parlino::bot
