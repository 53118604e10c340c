// The local player's draw: the top card of the stack, or a card of the up pile with every
// card above it.
#include "game/cards.h"
#include "game/game.h"
#include "game/rules.h"
#include "game/texts.h"

namespace parlino {

void Game::imgStack_Click() {
    Event("imgStack_Click", [&] {
        // HasDrawn blocks a second draw in the same turn, from the stack as well as from the up
        // pile.
        if (st_.MyTurn == 0 || st_.HasDrawn != 0 || roundSettled_) return;
        const Integer card = GetTopCardFromStack();
        // Without a card nothing has been shown, applied or sent, so the turn stays as it was.
        if (card <= 0) return;
        screen_.SetStackPicture(card);
        screen_.Pause(pauseMs_);
        // After the pause the drawn card's face gives way to a card back, or to the empty picture
        // when StackCount is 0.
        screen_.SetStackPicture(st_.StackCount > 0 ? kCardBack : kEmptyStack);
        rules::ApplyDraw(st_, Side::Local, card);
        SortHand();
        RefreshHands('L');
        TalkToRemote(kDrawBody + nformat(card));
        screen_.OnMove({MoveEvent::Kind::Draw, Side::Local, {card}});
    });
}

void Game::imgUpPile_Click(int index) {
    Event("imgUpPile_Click", [&] {
        if (st_.MyTurn == 0 || st_.HasDrawn != 0 || roundSettled_) return;
        const int top = st_.UpPileCount - 1;
        // An empty pile makes top -1, so every index is refused here.
        if (index < 0 || index > top) return;
        const Integer card = st_.UpPile[index];
        // The top card may be taken freely; a deeper one must pass the rule. With five cards top
        // is 4: index 4 skips the rule, while index 2 must pass it and then takes cards 2, 3 and
        // 4.
        if (index != top &&
            !rules::TakeFromBelowRule(st_, melds_, card, [&] { return CheckMeld(card); })) {
            Message(text::kCannotMeld + GetCardName(card, true));
            return;
        }
        TalkToRemote(kTakeBody + nformat(index));
        for (int i = index; i <= top; ++i) screen_.SetUpPileBorder(i, 1);
        screen_.Pause(pauseMs_);
        // The borders are cleared before ApplyTake, while the indexes still refer to the pile on
        // the screen.
        for (int i = top; i >= index; --i) screen_.SetUpPileBorder(i, 0);
        std::vector<Integer> taken = rules::ApplyTake(st_, Side::Local, index);
        SortHand();
        RefreshHands('L');
        RefreshUpPile();
        screen_.OnMove(TakeEvent(Side::Local, index, std::move(taken)));
    });
}

}  // namespace parlino
