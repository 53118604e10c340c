// SPDX-License-Identifier: GPL-3.0-or-later
// Selecting hand cards (left button) and offering one as the discard (any other button).
#include "game/cards.h"
#include "game/game.h"
#include "game/oracle.h"
#include "game/texts.h"

namespace parlino {

// Turns a press on a hand card into either a selection toggle or a discard. Nothing happens unless
// the round is on and it is the local player's turn, and a card must be drawn before either
// action. A discard passes from OfferDiscard, where the rules judge it and the player confirms it,
// to Discard, which tells the opponent and applies it.
void Game::imgLocal_MouseDown(int index, int button) {
    PlayCommand("imgLocal_MouseDown", [&] {
        const rules::Phase phase = rules::PhaseOf(st_);
        if (phase.step == rules::Phase::Step::NoRound || phase.seat != Side::Local) return;
        if (phase.step == rules::Phase::Step::Draw) {
            Message(text::kPleaseDrawFirst);
            return;
        }
        // Slots at or beyond LocalCount hold no card, so a press there is dropped before the hand
        // is indexed.
        if (index < 0 || index >= st_.LocalCount) return;
        if (button == 1) {
            ToggleSelection(index);
        } else {
            OfferDiscard(index);
        }
    });
}

void Game::ToggleSelection(int index) {
    // LayDown collects the cards whose entry is not 0, so this flag, not the border, decides what
    // is melded.
    selection_[index] = selection_[index] == 0 ? 1 : 0;
    screen_.SetLocalBorder(index, selection_[index]);
}

void Game::OfferDiscard(int index) {
    const Integer c = st_.LocalHand[index];
    const std::string name = GetCardName(c, true);
    switch (rules::IsLegal(st_, melds_, Side::Local, {Move::Kind::Discard, -1, {c}})) {
        case rules::Refusal::None:
            break;
        case rules::Refusal::MustMeldFirst:
            Message(text::kMustMeld + GetCardName(st_.MustMeldCard, true));
            return;
        case rules::Refusal::TakenFromTheTop:
            Message(text::kMayNotDiscard + name);
            return;
        case rules::Refusal::MeldableLastCard:
            Message(text::kMayNotDiscard + name + text::kItIsMeldable);
            return;
        // The remaining refusals end the offer without a message.
        default:
            return;
    }
    // CheckMeld runs only while the warning is switched on.
    const bool meldable = warnMeld_ && CheckMeld(c);
    // Ask returns before the player answers, so the discard itself has to happen in the callback.
    Ask(Request::MessageBox(meldable ? text::kWarnMeldable + name + text::kWarnMeldableEnd
                                     : text::kDiscardThe + name + text::kDiscardTheEnd,
                            Buttons::YesNo, text::kConfirmDiscardTitle,
                            meldable ? Icon::Exclamation : Icon::None),
        [this, index](const Reply& reply) {
            if (reply.answer == kAnswerYes) Discard(index);
        });
}

void Game::Discard(int index) {
    Guard("Discard", [&] {
        // Read before Apply and SortHand change the hand that index refers to.
        const Integer c = st_.LocalHand[index];
        ShowFair({c});
        TalkToRemote(kDiscardBody + nformat(c));
        const Move discard{Move::Kind::Discard, -1, {c}};
        rules::Apply(st_, melds_, Side::Local, discard);
        FairRecord(Side::Local, discard);
        RefreshUpPile();
        SortHand();
        RefreshHands('L');
        screen_.OnMove({MoveEvent::Kind::Discard, Side::Local, {c}});
        CheckEndOfGame();
    });
}

void Game::mnuWarnMeld_Click() {
    Command("mnuWarnMeld_Click", [&] { warnMeld_ = !warnMeld_; });
}

}  // namespace parlino
