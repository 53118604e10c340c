// Laying the selected cards down: a new meld on the empty table, or a lay-off onto any meld
// already there, the opponent's included.
#include "game/cards.h"
#include "game/game.h"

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
        Message("Please Draw First");
        return;
    }
    int selected = 0;
    bool mustMeldIncluded = st_.MustMeldCard == 0;
    for (int i = 0; i < st_.LocalCount; ++i) {
        if (selection_[i] == 0) continue;
        ++selected;
        mustMeldIncluded = mustMeldIncluded || st_.LocalHand[i] == st_.MustMeldCard;
    }
    if (!layOff && selected < 3) {
        Message("Select at least 3 cards first", "Error");
        return;
    }
    if (layOff && selected < 1) {
        Message("Select at least 1 card first", "Error");
        return;
    }
    if (!mustMeldIncluded) {
        Message("Please meld the " + GetCardName(st_.MustMeldCard, true) + " first", "Error");
        return;
    }
    MeldCards meld;
    for (int i = st_.LocalCount - 1; i >= 0; --i) {
        if (selection_[i] != 0) meld.push_back(st_.LocalHand[i]);
    }
    int col = meldIndex / kMeldRows;
    if (layOff) {
        for (Integer c : ColumnCards(melds_, col)) meld.push_back(c);
    }
    SortMeld(meld);
    if (!ValidMeld(meld)) {
        Message("Not a Valid Meld", "Error");
        return;
    }
    for (int i = st_.LocalCount - 1; i >= 0; --i) {
        if (selection_[i] != 0) RemoveCard(i);
    }
    const bool emptied = st_.LocalCount == 0;
    if (emptied) {
        st_.LocalFloating = kTrue;
        st_.MyTurn = kFalse;
        st_.HasDrawn = 0;
    }
    SortHand();
    RefreshHands('L');
    if (!layOff) col = CreateMeldColumn();

    bool hasTwo = false;
    std::string list;
    Guard(procedure, [&] {
        for (std::size_t i = 0; i < meld.size(); ++i) {
            const Integer c = meld[i];
            melds_.Tag(static_cast<long>(col) * kMeldRows + static_cast<long>(i)) = c;
            list += nformat(c) + ",";
            if (GetCardValue(c) == 2) hasTwo = true;
            if (c == st_.MustMeldCard && st_.MustMeldCard != 0) st_.MustMeldCard = 0;
        }
    });
    screen_.RefreshMelds();
    MoveEvent laid{
        layOff ? MoveEvent::Kind::LayOff : MoveEvent::Kind::Meld, Side::Local, {}, -1, col};
    for (Integer c : meld) {
        if (st_.MeldPoints[c] != 0) continue;
        st_.MeldPoints[c] = MeldValue(c, hasTwo);
        laid.cards.push_back(c);
        laid.points += st_.MeldPoints[c];
    }
    TalkToRemote(layOff ? "M:M:" + nformat(col) + ":" + list : "M:M:N:" + list);
    RefreshScoreBoard();
    screen_.OnMove(laid);
    // Laid down completely with nothing left to draw: the opponent could never move, so the
    // round is settled now (the receiving side does the same).
    if (emptied && st_.StackCount == 0 && st_.UpPileCount == 0) CheckEndOfGame();
}

}  // namespace parlino
