// The opponent's new melds ("M:M:N:" + cards) and lay-offs ("M:M:" + column + ":" + cards),
// already judged: the cards leave the remote hand, the column shows the whole meld, new cards
// score for the opponent. Only the column that changed is redrawn.
#include <algorithm>

#include "game/cards.h"
#include "game/game.h"
#include "game/rules.h"

namespace parlino {

void Game::ProcessMeld(const PeerMove& move) {
    const bool isNew = move.kind == PeerMove::Kind::NewMeld;
    const MeldCards& cards = move.cards;
    bool emptied = false;
    Guard("Data_Process", [&] {
        for (int i = st_.RemoteCount - 1; i >= 0; --i) {
            if (std::find(cards.begin(), cards.end(), st_.RemoteHand[i]) != cards.end())
                RemoveRCard(i);
        }
        if (std::find(cards.begin(), cards.end(), peerTurn_.mustMeld) != cards.end())
            peerTurn_.mustMeld = 0;
        emptied = rules::FloatIfEmpty(st_, Side::Remote);
    });
    RefreshHands('R');
    const int col = isNew ? CreateMeldColumn(Side::Remote) : move.column;

    bool lowAce = false;
    Guard("Data_Process", [&] { lowAce = rules::PlaceMeld(melds_, col, cards); });
    screen_.RefreshMeldColumn(col);
    MoveEvent laid{
        isNew ? MoveEvent::Kind::Meld : MoveEvent::Kind::LayOff, Side::Remote, {}, -1, col};
    Guard("Data_Process",
          [&] { laid.points = rules::ScoreLaid(st_, Side::Remote, cards, lowAce, &laid.cards); });
    RefreshScoreBoard();
    screen_.OnMove(laid);
    // A hand laid down completely with nothing left to draw: nobody could move again, so the
    // round is settled now, as the other side does after sending this meld.
    if (emptied && rules::NobodyCanMove(st_, Side::Remote)) CheckEndOfGame();
}

}  // namespace parlino
