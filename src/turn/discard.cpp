// Selecting hand cards (left button) and offering one as the discard (any other button).
#include "game/cards.h"
#include "game/game.h"

namespace parlino {

void Game::imgLocal_MouseDown(int index, int button) {
    Event("imgLocal_MouseDown", [&] {
        if (st_.MyTurn == 0 || roundSettled_) return;
        if (st_.HasDrawn == 0) {
            Message("Please Draw First");
            return;
        }
        if (index < 0 || index >= st_.LocalCount) return;
        if (button == 1) {
            ToggleSelection(index);
        } else {
            OfferDiscard(index);
        }
    });
}

void Game::ToggleSelection(int index) {
    selection_[index] = selection_[index] == 0 ? 1 : 0;
    screen_.SetLocalBorder(index, selection_[index]);
}

void Game::OfferDiscard(int index) {
    const Integer c = st_.LocalHand[index];
    const std::string name = GetCardName(c, true);
    if (st_.MustMeldCard != 0) {
        Message("You must meld the " + GetCardName(st_.MustMeldCard, true));
        return;
    }
    // The card just taken from the top may stay in the hand only while there is another card
    // to discard; as the last card it must be allowed to go, or the turn could never end.
    if (st_.NoDiscardCard == c && st_.NoDiscardCard > 0 && st_.LocalCount != 1) {
        Message("You may not discard the " + name);
        return;
    }
    if (CheckMeld(c) && st_.LocalCount == 1) {
        Message("You may not discard the " + name + ". It is meldable.");
        return;
    }
    int answer;
    if (warnMeld_ && CheckMeld(c)) {
        answer = screen_.MsgBox("The " + name + " is meldable. Are you sure?", Buttons::YesNo,
                                "Confirm Discard", Icon::Exclamation);
    } else {
        answer = screen_.MsgBox("Discard the " + name + "?", Buttons::YesNo, "Confirm Discard",
                                Icon::None);
    }
    if (answer == kAnswerYes) Discard(index);
}

void Game::Discard(int index) {
    Guard("Discard", [&] {
        const Integer c = st_.LocalHand[index];
        TalkToRemote("M:D:" + nformat(c));
        Push(st_.UpPile, st_.UpPileCount, c);
        RefreshUpPile();
        RemoveCard(index);
        SortHand();
        st_.MyTurn = kFalse;
        st_.HasDrawn = 0;
        RefreshHands('L');
        st_.LocalFloating = kFalse;
        screen_.OnMove({MoveEvent::Kind::Discard, Side::Local, {c}});
        CheckEndOfGame();
    });
}

void Game::mnuWarnMeld_Click() {
    Event("mnuWarnMeld_Click", [&] { warnMeld_ = !warnMeld_; });
}

}  // namespace parlino
