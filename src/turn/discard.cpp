// Selecting hand cards (left button) and offering one as the discard (any other button).
#include "game/cards.h"
#include "game/game.h"
#include "game/rules.h"
#include "game/texts.h"

namespace parlino {

// Both buttons need the player's turn, an unsettled round and a card already drawn. The index is
// checked against the current hand before either action uses it.
void Game::imgLocal_MouseDown(int index, int button) {
    Event("imgLocal_MouseDown", [&] {
        if (st_.MyTurn == 0 || roundSettled_) return;
        if (st_.HasDrawn == 0) {
            Message(text::kPleaseDrawFirst);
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
    // The border takes the same 0 or 1 as the selection, so the screen and selection_ stay in
    // step.
    selection_[index] = selection_[index] == 0 ? 1 : 0;
    screen_.SetLocalBorder(index, selection_[index]);
}

// Refusals by the rules come before the question, so the player is never asked to confirm a
// discard that is not allowed.
void Game::OfferDiscard(int index) {
    const Integer c = st_.LocalHand[index];
    const std::string name = GetCardName(c, true);
    const rules::DiscardFacts facts{st_.MustMeldCard, st_.NoDiscardCard, st_.LocalCount};
    // CheckMeld is passed as a callable, which leaves it to DiscardRule whether to run it.
    switch (rules::DiscardRule(c, facts, [&] { return CheckMeld(c); })) {
        case rules::DiscardRefusal::MustMeldFirst:
            Message(text::kMustMeld + GetCardName(st_.MustMeldCard, true));
            return;
        case rules::DiscardRefusal::TakenFromTheTop:
            Message(text::kMayNotDiscard + name);
            return;
        case rules::DiscardRefusal::MeldableLastCard:
            Message(text::kMayNotDiscard + name + text::kItIsMeldable);
            return;
        case rules::DiscardRefusal::None:
            break;
    }
    int answer;
    // A card that passed the rules may still be meldable. CheckMeld runs here only with the
    // warning switched on, and then the question is worded as a warning; otherwise the plain
    // question is asked.
    if (warnMeld_ && CheckMeld(c)) {
        answer = screen_.MsgBox(text::kWarnMeldable + name + text::kWarnMeldableEnd, Buttons::YesNo,
                                text::kConfirmDiscardTitle, Icon::Exclamation);
    } else {
        answer = screen_.MsgBox(text::kDiscardThe + name + text::kDiscardTheEnd, Buttons::YesNo,
                                text::kConfirmDiscardTitle, Icon::None);
    }
    if (answer == kAnswerYes) Discard(index);
}

// Expects an index that has been checked and a discard that has been confirmed; it tests neither
// again.
void Game::Discard(int index) {
    Guard("Discard", [&] {
        // Read before the discard is applied, because the index refers to the hand as it stands
        // now. The message to the opponent and the move event both need the card afterwards.
        const Integer c = st_.LocalHand[index];
        TalkToRemote(kDiscardBody + nformat(c));
        rules::ApplyDiscard(st_, Side::Local, index);
        RefreshUpPile();
        SortHand();
        RefreshHands('L');
        screen_.OnMove({MoveEvent::Kind::Discard, Side::Local, {c}});
        // Comes last, so the pile, the hand and the move event already show the discard when the
        // round's end is examined.
        CheckEndOfGame();
    });
}

void Game::mnuWarnMeld_Click() {
    Event("mnuWarnMeld_Click", [&] { warnMeld_ = !warnMeld_; });
}

}  // namespace parlino
