// The local player's draw: the top card of the stack, or a card of the up pile with every
// card above it.
#include "game/cards.h"
#include "game/game.h"

namespace parlino {

void Game::imgStack_Click() {
    Event("imgStack_Click", [&] {
        if (st_.MyTurn == 0 || st_.HasDrawn != 0 || roundSettled_) return;
        const Integer card = GetTopCardFromStack();
        if (card <= 0) return;
        screen_.SetStackPicture(card);
        screen_.Pause(pauseMs_);
        screen_.SetStackPicture(st_.StackCount > 0 ? kCardBack : kEmptyStack);
        Push(st_.LocalHand, st_.LocalCount, card);
        SortHand();
        st_.HasDrawn = 1;
        RefreshHands('L');
        TalkToRemote("M:N:" + nformat(card));
        st_.NoDiscardCard = 0;
        screen_.OnMove({MoveEvent::Kind::Draw, Side::Local, {card}});
    });
}

void Game::imgUpPile_Click(int index) {
    Event("imgUpPile_Click", [&] {
        if (st_.MyTurn == 0 || st_.HasDrawn != 0 || roundSettled_) return;
        const int top = st_.UpPileCount - 1;
        if (index < 0 || index > top) return;
        const Integer card = st_.UpPile[index];
        if (index != top) {
            // The pattern test alone can pass a card that fits no meld; the taker would then
            // be stuck with it, so a real meld or lay-off must exist as well.
            if (!CheckMeld(card) || !CanLayDownAfterTake(st_, melds_, card)) {
                Message("You cannot meld the " + GetCardName(card, true));
                return;
            }
            st_.MustMeldCard = card;
            st_.NoDiscardCard = 0;
        } else {
            st_.NoDiscardCard = card;
        }
        TalkToRemote("M:U:" + nformat(index));
        for (int i = index; i <= top; ++i) screen_.SetUpPileBorder(i, 1);
        screen_.Pause(pauseMs_);
        MoveEvent taken{MoveEvent::Kind::Take, Side::Local, {card}, index};
        for (int i = top; i >= index; --i) {
            screen_.SetUpPileBorder(i, 0);
            if (i != index) taken.cards.push_back(st_.UpPile[i]);
            Push(st_.LocalHand, st_.LocalCount, st_.UpPile[i]);
            st_.UpPile[i] = 0;
            st_.UpPileCount = Add(st_.UpPileCount, -1);
        }
        SortHand();
        st_.HasDrawn = 1;
        RefreshHands('L');
        RefreshUpPile();
        screen_.OnMove(taken);
    });
}

}  // namespace parlino
