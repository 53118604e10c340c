// SPDX-License-Identifier: GPL-3.0-or-later
// The local player's draw: the top card of the stack, or a card of the up pile with every
// card above it. Each is a move the rules judge and apply from the local seat.
#include "game/cards.h"
#include "game/game.h"
#include "game/oracle.h"
#include "game/texts.h"

namespace parlino {

void Game::imgStack_Click() {
    PlayCommand("imgStack_Click", [&] {
        if (AwaitingCard()) return;
        const Move draw{Move::Kind::DrawStack, -1, {}};
        if (rules::IsLegal(st_, melds_, Side::Local, draw) != rules::Refusal::None) return;
        // Dealt fairly, nobody knows the top card yet: it is asked for, and comes as an event.
        if (fair_) {
            RequestStackCard();
            return;
        }
        TakeStackCard(true);
    });
}

void Game::TakeStackCard(bool tell) {
    const Move draw{Move::Kind::DrawStack, -1, {}};
    Integer card = 0;
    Guard("GetTopCardFromStack",
          [&] { card = rules::Apply(st_, melds_, Side::Local, draw).cards.front(); });
    if (card <= 0) return;
    if (fair_) st_.Stack[st_.StackCount] = kUnknownCard;
    FairRecord(Side::Local, draw);
    ShowStackCount();
    screen_.SetStackPicture(card);
    Pause([this, card, tell] {
        screen_.SetStackPicture(st_.StackCount > 0 ? kCardBack : kEmptyStack);
        SortHand();
        RefreshHands('L');
        if (tell) TalkToRemote(kDrawBody + nformat(card));
        screen_.OnMove({MoveEvent::Kind::Draw, Side::Local, {card}});
    });
}

void Game::imgUpPile_Click(int index) {
    PlayCommand("imgUpPile_Click", [&] {
        const Move take{Move::Kind::TakeUp, index, {}};
        switch (rules::IsLegal(st_, melds_, Side::Local, take)) {
            case rules::Refusal::None:
                break;
            case rules::Refusal::CannotMeldTaken:
                Message(text::kCannotMeld + GetCardName(st_.UpPile[index], true));
                return;
            default:
                return;
        }
        const int top = st_.UpPileCount - 1;
        TalkToRemote(kTakeBody + nformat(index));
        for (int i = index; i <= top; ++i) screen_.SetUpPileBorder(i, 1);
        Pause([this, take, top] {
            for (int i = top; i >= take.index; --i) screen_.SetUpPileBorder(i, 0);
            std::vector<Integer> taken = rules::Apply(st_, melds_, Side::Local, take).cards;
            FairRecord(Side::Local, take);
            SortHand();
            RefreshHands('L');
            RefreshUpPile();
            screen_.OnMove(TakeEvent(Side::Local, take.index, std::move(taken)));
        });
    });
}

}  // namespace parlino
