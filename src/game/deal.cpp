// SPDX-License-Identifier: GPL-3.0-or-later
// Dealing a round. Only the server shuffles; it sends the order to the client, and both deal
// from the same stack through the rules' Apply, each from its own seat.
#include <cmath>

#include "game/cards.h"
#include "game/game.h"
#include "game/oracle.h"
#include "game/rules.h"
#include "game/texts.h"

namespace parlino {

void Game::ShuffleStack() {
    Guard("ShuffleStack", [&] {
        if (link_.FairDeal()) {
            StartFairDeal();
            return;
        }
        fair_.reset();
        std::vector<Integer> stack;
        bool placed[kNumCards] = {};
        ClearTable();
        std::string order;
        random_->Reseed();
        auto draw = [&] { return static_cast<int>(std::floor(random_->Next() * kNumCards + 1)); };
        int candidate = draw();
        for (int i = 0; i < kNumCards; ++i) {
            while (!IsCardCode(candidate) || placed[candidate - 1]) {
                candidate = draw();
            }
            placed[candidate - 1] = true;
            stack.push_back(static_cast<Integer>(candidate));
            order += nformat(candidate) + ",";
        }
        // The host's own deal is judged like the one it receives.
        const rules::Refusal refusal =
            rules::IsLegal(st_, melds_, Side::Local, {Move::Kind::Deal, -1, stack});
        if (refusal != rules::Refusal::None)
            throw RuntimeError(kInvalidCall, rules::Reason(refusal));
        TalkToRemote(kDealBody + order);
        Deal(Side::Local, stack);
    });
}

void Game::Deal(Side dealer, const std::vector<Integer>& stack) {
    rules::Apply(st_, melds_, dealer, {Move::Kind::Deal, -1, stack});
    screen_.OnDealKind(fair_ ? DealKind::Fair : DealKind::Open);
    selection_.Fill(0);
    screen_.SetStackPicture(kCardBack);
    ShowStackCount();
    SortHand();
    RefreshUpPile();
    RefreshHands('B');
    RefreshScoreBoard();
}

void Game::ClearTable() {
    Guard("ClearTable", [&] {
        melds_ = MeldTable{};
        selection_.Fill(0);
        screen_.RefreshMelds();
        st_.UpPile.Fill(0);
        st_.UpPileCount = 0;
    });
}

int Game::CreateMeldColumn(Side owner) {
    int k = 0;
    Guard("CreateMeldColumn", [&] { k = rules::AddMeldColumn(melds_, owner); });
    return k;
}

}  // namespace parlino
