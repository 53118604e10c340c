// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/fair_round.h"

#include <algorithm>

#include "game/cards.h"
#include "game/oracle.h"

namespace parlino {

// Deals one card at a time off the top of the stack, position 51 downwards: the dealer's seven are
// 51, 49, ... 39 and the other side's 50, 48, ... 38. Game opens and hides cards by these
// positions, so they must match those the rules' deal takes.
std::vector<int> HandPositions(bool dealer) {
    std::vector<int> positions;
    for (int i = 0; i < kHandSize; ++i)
        positions.push_back(kNumCards - 1 - 2 * i - (dealer ? 0 : 1));
    return positions;
}

namespace {

std::string Named(Integer card) {
    return IsCardCode(card) ? GetCardName(card, true) : "a card";
}

// Needs the table as it stood before the refused move, since the taken card is still looked up in
// its up pile.
std::string Words(const TableState& st, const Move& move, rules::Refusal refusal) {
    const Integer first = move.cards.empty() ? 0 : move.cards.front();
    switch (refusal) {
        case rules::Refusal::MeldableLastCard:
            return "it discarded its last card, " + Named(first) +
                   ", while it could still be melded";
        case rules::Refusal::CannotMeldTaken: {
            // The index comes from the move under judgement, so it is checked against the pile;
            // out of range gives 0.
            const Integer taken =
                move.index >= 0 && move.index < st.UpPileCount ? st.UpPile[move.index] : Integer{0};
            return "it took " + Named(taken) +
                   " from below the top of the up pile, but it fitted no meld";
        }
        case rules::Refusal::NotHeld:
            return "it played " + Named(first) + ", which it was never dealt and never drew";
        default:
            return std::string("one of its moves was refused (") + rules::Reason(refusal) + ")";
    }
}

}  // namespace

// Replays on a copy of the table, judging each move before applying it, and stops at the first
// refusal, as later moves would build on a table that never was.
std::optional<std::string> ReplayFault(const TableState& before, Side dealer,
                                       const std::vector<Integer>& stack,
                                       const std::vector<FairStep>& steps, Side judged,
                                       TableState* end) {
    TableState st = before;
    MeldTable melds;
    std::optional<std::string> fault;
    try {
        rules::Apply(st, melds, dealer, {Move::Kind::Deal, -1, stack});
        for (const FairStep& step : steps) {
            const rules::Refusal r = rules::IsLegal(st, melds, step.seat, step.move);
            if (r != rules::Refusal::None) {
                // A refusal of the other seat's move also ends the replay, but yields no fault.
                if (step.seat == judged) fault = Words(st, step.move, r);
                break;
            }
            rules::Apply(st, melds, step.seat, step.move);
        }
    } catch (const RuntimeError&) {
        // A table the rules cannot replay any further: what was judged so far stands.
    }
    // Filled even when the replay stopped early, then with the table reached so far.
    if (end) *end = st;
    return fault;
}

}  // namespace parlino
