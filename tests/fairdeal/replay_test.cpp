// SPDX-License-Identifier: GPL-3.0-or-later
// The round replayed by the rules once every card is known: the moves that depend on a hand
// the other side could not see are judged there.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "game/fair_round.h"

namespace parlino {
namespace {

// A deck, bottom first, whose deal gives the dealer (the local seat) and the other seat these
// hands, this up card and then these stack cards from the top; the rest fill the bottom.
std::vector<Integer> Deck(const std::vector<Integer>& dealer, const std::vector<Integer>& other,
                          Integer up, const std::vector<Integer>& draws) {
    std::vector<Integer> deck(kNumCards, 0);
    const std::vector<int> d = HandPositions(true);
    const std::vector<int> o = HandPositions(false);
    for (int i = 0; i < kHandSize; ++i) {
        deck[d[i]] = dealer[i];
        deck[o[i]] = other[i];
    }
    deck[kUpCardPosition] = up;
    for (std::size_t i = 0; i < draws.size(); ++i) deck[kUpCardPosition - 1 - i] = draws[i];
    Integer next = 1;
    for (Integer& slot : deck) {
        if (slot != 0) continue;
        while (std::find(deck.begin(), deck.end(), next) != deck.end()) ++next;
        slot = next;
    }
    return deck;
}

FairStep By(Side seat, Move::Kind kind, std::vector<Integer> cards = {}, int index = -1) {
    return {seat, {kind, index, std::move(cards)}};
}

struct Replay {
    const char* name;
    std::vector<Integer> remoteHand;
    Integer up;
    std::vector<Integer> draws;
    std::vector<FairStep> steps;
    const char* fault;  // empty: the round held
};

TEST(FairReplay, JudgesTheMovesThatDependOnAHiddenHand) {
    const auto R = Side::Remote;
    const auto L = Side::Local;
    const std::vector<Replay> replays = {
        {"its last card discarded while it could still be melded",
         {2, 3, 4, 5, 46, 20, 33},
         50,
         {6},
         {By(R, Move::Kind::DrawStack), By(R, Move::Kind::Meld, {2, 3, 4, 5}),
          By(R, Move::Kind::Meld, {46, 20, 33}), By(R, Move::Kind::Discard, {6})},
         "while it could still be melded"},
        {"a card taken from below the top that fitted no meld",
         {2, 17, 32, 47, 10, 25, 27},
         52,
         {42, 22},
         {By(R, Move::Kind::DrawStack), By(R, Move::Kind::Discard, {42}),
          By(L, Move::Kind::DrawStack), By(L, Move::Kind::Discard, {22}),
          By(R, Move::Kind::TakeUp, {}, 0)},
         "from below the top of the up pile, but it fitted no meld"},
        {"a round that held",
         {2, 17, 32, 47, 10, 25, 27},
         52,
         {42, 22},
         {By(R, Move::Kind::DrawStack), By(R, Move::Kind::Discard, {42}),
          By(L, Move::Kind::DrawStack), By(L, Move::Kind::Discard, {22}),
          By(R, Move::Kind::TakeUp, {}, 2)},
         ""},
    };
    for (const Replay& r : replays) {
        SCOPED_TRACE(r.name);
        TableState before;
        before.Role = kServer;
        std::vector<Integer> remote = r.remoteHand;
        // The local hand must not hold a card the case gives elsewhere.
        std::vector<Integer> mine;
        for (Integer c = 31; static_cast<int>(mine.size()) < kHandSize; ++c) {
            const bool used = std::count(remote.begin(), remote.end(), c) || c == r.up ||
                              std::count(r.draws.begin(), r.draws.end(), c);
            if (!used) mine.push_back(c);
        }
        TableState end;
        const auto fault = ReplayFault(before, Side::Local, Deck(mine, remote, r.up, r.draws),
                                       r.steps, Side::Remote, &end);
        if (*r.fault == '\0') {
            EXPECT_EQ(fault, std::nullopt);
            EXPECT_EQ(end.RemoteCount, kHandSize + 1);
        } else {
            ASSERT_TRUE(fault.has_value());
            EXPECT_THAT(*fault, ::testing::HasSubstr(r.fault));
        }
    }
}

}  // namespace
}  // namespace parlino
