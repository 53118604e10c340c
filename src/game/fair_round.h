// SPDX-License-Identifier: GPL-3.0-or-later
// One round dealt by the two-party shuffle, as the game keeps it: this side's party of the
// shuffle, which positions of the deck each hand holds unseen by the other side, the stack
// card this side waits for, and the round's moves, replayed with every card known once both
// secrets are out.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fairdeal/party.h"
#include "game/card_facts.h"
#include "game/encoding.h"
#include "game/melds.h"
#include "game/move.h"
#include "game/side.h"
#include "game/table_state.h"

namespace parlino {

namespace text {
inline const std::string kFairDealLine = "Fair deal: neither program knows the other's cards";
inline const std::string kOpenDealLine = "Open deal: your opponent's program can see every card";
inline const std::string kRulesBroken = "Your opponent's program broke the rules: ";
inline const std::string kNoCardInTime =
    "Your opponent's program did not show a card this side waited for within 30 seconds.";
}  // namespace text

// How long this side waits for the other program's part of a fair round (a card drawn, the
// deal, the secret at the end) before it takes the peer for lost.
constexpr int kFairWaitMs = 30000;

// The deck's positions as the deal takes them: position 51 is the stack's top, the dealer
// takes the first card of every pair, then the up card; the stack keeps positions 0..36.
constexpr int kUpCardPosition = kNumCards - 2 * kHandSize - 1;
std::vector<int> HandPositions(bool dealer);

struct FairStep {
    Side seat;
    Move move;
};

struct FairRound {
    explicit FairRound(fairdeal::Party p) : party(std::move(p)) {}

    fairdeal::Party party;
    bool opened = false;            // this side has opened the other hand and the up card
    bool dealt = false;             // the deal is on the table
    bool sentSecret = false;        // this side has ended the round
    std::map<Integer, int> hidden;  // this side's cards the other has not seen: card -> position
    std::set<int> theirs;           // positions the other hand holds unseen by this side
    int awaitedDraw = -1;           // this side's stack draw, while its card is on the way
    int answeredEarly = -1;         // the other's stack draw, answered while a box was open
    TableState before;              // the table just before the deal
    std::vector<FairStep> steps;    // every move of the round, in order
};

// The round replayed from `before` with the whole deck known (`stack`, bottom first): the
// first move of `judged` the rules refuse, in words; none when every move held. `end`
// receives the table as the replay leaves it.
std::optional<std::string> ReplayFault(const TableState& before, Side dealer,
                                       const std::vector<Integer>& stack,
                                       const std::vector<FairStep>& steps, Side judged,
                                       TableState* end = nullptr);

}  // namespace parlino
