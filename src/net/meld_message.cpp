// The opponent's new melds ("M:M:N:" + cards) and lay-offs ("M:M:" + column + ":" + cards):
// the cards leave the remote hand, the column shows the whole meld, new cards score for the
// opponent.
#include "game/cards.h"
#include "game/game.h"
#include "game/rules.h"
#include "net/text.h"

namespace parlino {

void Game::ProcessMeld(const std::string& body) {
    const bool isNew = body.substr(0, kNewMeldBody.size()) == kNewMeldBody;
    int col = 0;
    std::string list;
    Guard("Data_Process", [&] {
        if (isNew) {
            list = TrimLeadingBlanks(From(body, kNewMeldListFrom));
        } else {
            list = TrimLeadingBlanks(From(body, kLayOffListFrom));
            col = ReadNumber(body.substr(kLayOffColumnAt, kLayOffColumnWidth));
        }
    });
    const std::vector<std::string> items = Split(list, ',');
    bool emptied = false;
    Guard("Data_Process", [&] {
        for (int i = st_.RemoteCount - 1; i >= 0; --i) {
            if (list.find(nformat(st_.RemoteHand[i]) + ",") != std::string::npos) RemoveRCard(i);
        }
        emptied = rules::FloatIfEmpty(st_, Side::Remote);
    });
    RefreshHands('R');
    if (isNew) col = CreateMeldColumn(Side::Remote);

    bool lowAce = false;
    MeldCards shown;
    Guard("Data_Process", [&] {
        MeldCards cards;
        for (const std::string& item : items) {
            const Integer c = ReadNumber(item);
            if (c <= 0) break;
            cards.push_back(c);
        }
        // The meld goes on the table whole or not at all.
        lowAce = rules::PlaceMeld(melds_, col, cards);
        shown = std::move(cards);
    });
    screen_.RefreshMelds();
    MoveEvent laid{
        isNew ? MoveEvent::Kind::Meld : MoveEvent::Kind::LayOff, Side::Remote, {}, -1, col};
    Guard("Data_Process",
          [&] { laid.points = rules::ScoreLaid(st_, Side::Remote, shown, lowAce, &laid.cards); });
    RefreshScoreBoard();
    screen_.OnMove(laid);
    // A hand laid down completely with nothing left to draw: nobody could move again, so the
    // round is settled now, as the other side does after sending this meld.
    if (emptied && rules::NobodyCanMove(st_, Side::Remote)) CheckEndOfGame();
}

}  // namespace parlino
