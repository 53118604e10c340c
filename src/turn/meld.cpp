// Laying the selected cards down: a new meld on the empty table, or a lay-off onto any meld
// already there, the opponent's included.
#include "game/cards.h"
#include "game/game.h"
#include "game/rules.h"
#include "game/texts.h"

namespace parlino {

void Game::frTable_Click() {
    Event("frTable_Click", [&] { LayDown("frTable_Click", false, 0); });
}

void Game::imgMeld_Click(int index) {
    Event("imgMeld_Click", [&] { LayDown("imgMeld_Click", true, index); });
}

void Game::LayDown(const char* procedure, bool layOff, int meldIndex) {
    if (st_.MyTurn == 0 || roundSettled_) return;
    if (st_.HasDrawn == 0) {
        Message(text::kPleaseDrawFirst);
        return;
    }
    std::vector<Integer> chosen;
    for (int i = st_.LocalCount - 1; i >= 0; --i) {
        if (selection_[i] != 0) chosen.push_back(st_.LocalHand[i]);
    }
    int col = meldIndex / kMeldRows;
    MeldCards meld;
    const MeldCards column = layOff ? ColumnCards(melds_, col) : MeldCards{};
    switch (rules::MayLayDown(chosen, st_.MustMeldCard, layOff, column, &meld)) {
        case rules::LayDownRefusal::TooFewCards:
            Message(layOff ? text::kSelectOneFirst : text::kSelectThreeFirst, text::kErrorTitle);
            return;
        case rules::LayDownRefusal::MustMeldLeftOut:
            Message(text::kPleaseMeld + GetCardName(st_.MustMeldCard, true) + text::kPleaseMeldEnd,
                    text::kErrorTitle);
            return;
        case rules::LayDownRefusal::NotAMeld:
            Message(text::kNotAValidMeld, text::kErrorTitle);
            return;
        case rules::LayDownRefusal::None:
            break;
    }
    for (int i = st_.LocalCount - 1; i >= 0; --i) {
        if (selection_[i] != 0) RemoveCard(i);
    }
    const bool emptied = rules::FloatIfEmpty(st_, Side::Local);
    SortHand();
    RefreshHands('L');
    if (!layOff) col = CreateMeldColumn(Side::Local);

    bool hasTwo = false;
    std::string list;
    Guard(procedure, [&] {
        hasTwo = rules::PlaceMeld(melds_, col, meld);
        for (Integer c : meld) {
            list += nformat(c) + ",";
            if (c == st_.MustMeldCard && st_.MustMeldCard != 0) st_.MustMeldCard = 0;
        }
    });
    screen_.RefreshMeldColumn(col);
    MoveEvent laid{
        layOff ? MoveEvent::Kind::LayOff : MoveEvent::Kind::Meld, Side::Local, {}, -1, col};
    laid.points = rules::ScoreLaid(st_, Side::Local, meld, hasTwo, &laid.cards);
    TalkToRemote(layOff ? kMeldBody + nformat(col) + ":" + list : kNewMeldBody + list);
    RefreshScoreBoard();
    screen_.OnMove(laid);
    // Laid down completely with nothing left to draw: the opponent could never move, so the
    // round is settled now (the receiving side does the same).
    if (emptied && rules::NobodyCanMove(st_, Side::Local)) CheckEndOfGame();
}

}  // namespace parlino
