// SPDX-License-Identifier: GPL-3.0-or-later
#include "bot/local_match.h"

#include "bot/digest.h"

namespace parlino::bot {

namespace {
// More moves than this in one turn means a bot is going round in circles.
constexpr long kMovesPerTurnLimit = 200;
}  // namespace

// The two players get different seeds, and no two matches share one: seed 5 gives 11 and 12, seed
// 6 gives 13 and 14. Only the server's screen is counted, so a round or game that both sides see
// is added once. The callbacks hold `this`, so the match must stay where it was built.
LocalMatch::LocalMatch(Level server, Level client, std::uint64_t seed)
    : server_(1, server, seed * 2 + 1), client_(0, client, seed * 2 + 2) {
    server_.game.SetRandomSource(std::make_unique<ClockRandom>(seed));
    server_.screen.onRound = [this](const RoundSummary&) { ++result_.rounds; };
    server_.screen.onGameOver = [this](const GameResult& r) {
        ++(r.won ? result_.serverWins : result_.clientWins);
    };
}

void LocalMatch::Connect() {
    client_.game.mnuClient_Click();
    server_.game.tcpTalker_ConnectionRequest(0, 1);
}

// Refreshes one shared member at each call, so a reference kept from an earlier call shows the
// newer totals.
const MatchResult& LocalMatch::Result() const {
    view_ = result_;
    view_.refusals = server_.screen.refusals + client_.screen.refusals;
    view_.errors = server_.screen.errors + client_.screen.errors;
    return view_;
}

bool LocalMatch::Deliver(Seat& from, Seat& to, int toElement) {
    if (from.link.outbox.empty()) return false;
    // Copied before the pop, which destroys the queue's own string.
    const std::string frame = from.link.outbox.front();
    from.link.outbox.pop_front();
    ++result_.messages;
    if (onDelivered) onDelivered(&from == &server_, frame);
    to.game.tcpTalker_DataArrival(toElement, frame);
    // From a round's end to the client's next deal the two sides are a round apart.
    if (!checkMirror_ || server_.game.RoundSettled() || client_.game.RoundSettled()) return true;
    if (NormalisedState(server_.game) != NormalisedState(client_.game)) {
        result_.fault = "the copies differ after message " + std::to_string(result_.messages) +
                        " (" + frame + ")";
    }
    return true;
}

bool LocalMatch::Move() {
    Seat* mover = nullptr;
    for (Seat* s : {&server_, &client_}) {
        if (s->game.State().MyTurn != 0 && !s->game.RoundSettled()) mover = s;
    }
    if (!mover) {
        result_.fault = "nobody can move";
        return false;
    }
    const bool isServer = mover == &server_;
    // Counts moves in a row by one side and starts again at 1 when the other side moves. Nothing
    // else resets it, so the 201st in a row is the fault.
    turnMoves_ = isServer == lastMoverServer_ ? turnMoves_ + 1 : 1;
    lastMoverServer_ = isServer;
    if (turnMoves_ > kMovesPerTurnLimit) {
        result_.fault = "a turn never ends";
        return false;
    }
    const std::optional<bot::Move> move = mover->player.Choose(mover->game);
    if (!move) {
        result_.fault = std::string(isServer ? "the server" : "the client") + " has no legal move";
        return false;
    }
    ++result_.moves;
    Perform(mover->game, *move);
    return true;
}

bool LocalMatch::Step() {
    if (!result_.fault.empty()) return false;
    // At most one frame goes out per step, the server's queue first; a move is chosen only when
    // both queues are empty.
    if (Deliver(server_, client_, 0) || Deliver(client_, server_, 1)) return result_.fault.empty();
    return Move();
}

MatchResult LocalMatch::Play(int games, long maxSteps) {
    // Deliveries and moves both use up `maxSteps`. A fault already found is kept rather than
    // replaced by the general one below.
    for (long n = 0; n < maxSteps && GamesDone() < games; ++n) {
        if (!Step()) break;
    }
    if (GamesDone() < games && result_.fault.empty()) result_.fault = "the games did not end";
    return Result();
}

}  // namespace parlino::bot
