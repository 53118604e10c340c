// The opponent's new melds ("M:M:N:" + cards) and lay-offs ("M:M:" + column + ":" + cards):
// the cards leave the remote hand, the column shows the whole meld, new cards score for the
// opponent.
#include "game/cards.h"
#include "game/game.h"
#include "net/text.h"

namespace parlino {

void Game::ProcessMeld(const std::string& body) {
    const bool isNew = body.substr(0, 6) == "M:M:N:";
    int col = 0;
    std::string list;
    Guard("Data_Process", [&] {
        if (isNew) {
            list = TrimLeadingBlanks(From(body, 7));
        } else {
            list = TrimLeadingBlanks(From(body, 8));
            col = ReadNumber(body.substr(4, 2));
        }
    });
    const std::vector<std::string> items = Split(list, ',');
    bool emptied = false;
    Guard("Data_Process", [&] {
        for (int i = st_.RemoteCount - 1; i >= 0; --i) {
            if (list.find(nformat(st_.RemoteHand[i]) + ",") != std::string::npos) RemoveRCard(i);
        }
        if (st_.RemoteCount == 0) {
            emptied = true;
            st_.RemoteFloating = kTrue;
            st_.MyTurn = kTrue;
            st_.HasDrawn = 0;
        }
    });
    RefreshHands('R');
    if (isNew) col = CreateMeldColumn(Side::Remote);

    bool lowAce = false;
    std::vector<Integer> shown;
    Guard("Data_Process", [&] {
        for (std::size_t i = 0; i < items.size(); ++i) {
            const Integer c = ReadNumber(items[i]);
            if (c <= 0) break;
            // A meld has at most one card per row of its column.
            if (i >= kMeldRows) ThrowSubscript();
            melds_.Tag(static_cast<long>(col) * kMeldRows + static_cast<long>(i)) = c;
            if (GetCardValue(c) == 2) lowAce = true;
            shown.push_back(c);
        }
    });
    screen_.RefreshMelds();
    MoveEvent laid{
        isNew ? MoveEvent::Kind::Meld : MoveEvent::Kind::LayOff, Side::Remote, {}, -1, col};
    Guard("Data_Process", [&] {
        for (Integer c : shown) {
            if (st_.MeldPoints[c] != 0) continue;
            st_.MeldPoints[c] = static_cast<Integer>(-MeldValue(c, lowAce));
            laid.cards.push_back(c);
            laid.points -= st_.MeldPoints[c];
        }
    });
    RefreshScoreBoard();
    screen_.OnMove(laid);
    // A hand laid down completely with nothing left to draw: nobody could move again, so the
    // round is settled now, as the other side does after sending this meld.
    if (emptied && st_.StackCount == 0 && st_.UpPileCount == 0) CheckEndOfGame();
}

}  // namespace parlino
