// SPDX-License-Identifier: GPL-3.0-or-later
// Laying the selected cards down: a new meld on the empty table, or a lay-off onto any meld
// already there, the opponent's included. The rules judge and apply it from the local seat.
#include "game/cards.h"
#include "game/game.h"
#include "game/oracle.h"
#include "game/rules.h"
#include "game/texts.h"

namespace parlino {

void Game::frTable_Click() {
    PlayCommand("frTable_Click", [&] { LayDown("frTable_Click", false, 0); });
}

void Game::imgMeld_Click(int index) {
    PlayCommand("imgMeld_Click", [&] { LayDown("imgMeld_Click", true, index); });
}

void Game::LayDown(const char* procedure, bool layOff, int meldIndex) {
    const rules::Phase phase = rules::PhaseOf(st_);
    if (phase.step == rules::Phase::Step::NoRound || phase.seat != Side::Local) return;
    if (phase.step == rules::Phase::Step::Draw) {
        Message(text::kPleaseDrawFirst);
        return;
    }
    Move move{
        layOff ? Move::Kind::LayOff : Move::Kind::Meld, layOff ? meldIndex / kMeldRows : -1, {}};
    for (int i = st_.LocalCount - 1; i >= 0; --i) {
        if (selection_[i] != 0) move.cards.push_back(st_.LocalHand[i]);
    }
    MeldCards meld;
    switch (rules::IsLegal(st_, melds_, Side::Local, move, &meld)) {
        case rules::Refusal::None:
            break;
        case rules::Refusal::TooFewCards:
            Message(layOff ? text::kSelectOneFirst : text::kSelectThreeFirst, text::kErrorTitle);
            return;
        case rules::Refusal::MustMeldLeftOut:
            Message(text::kPleaseMeld + GetCardName(st_.MustMeldCard, true) + text::kPleaseMeldEnd,
                    text::kErrorTitle);
            return;
        case rules::Refusal::NotAMeld:
            Message(text::kNotAValidMeld, text::kErrorTitle);
            return;
        default:
            return;
    }
    rules::Effect e;
    bool applied = false;
    Guard(procedure, [&] {
        e = rules::Apply(st_, melds_, Side::Local, move);
        applied = true;
    });
    if (!applied) return;
    FairRecord(Side::Local, move);
    SortHand();
    RefreshHands('L');
    screen_.RefreshMeldColumn(e.column);
    std::string list;
    for (Integer c : meld) list += nformat(c) + ",";
    MoveEvent laid{layOff ? MoveEvent::Kind::LayOff : MoveEvent::Kind::Meld, Side::Local,
                   std::move(e.cards), -1, e.column};
    laid.points = e.points;
    ShowFair(move.cards);
    TalkToRemote(layOff ? kMeldBody + nformat(e.column) + ":" + list : kNewMeldBody + list);
    RefreshScoreBoard();
    screen_.OnMove(laid);
    // Laid down completely with nothing left to draw: the opponent could never move, so the
    // round is settled now (the receiving side does the same).
    if (rules::EndsRound(st_, Side::Local, move, e)) CheckEndOfGame();
}

}  // namespace parlino
