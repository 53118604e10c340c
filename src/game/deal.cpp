// Dealing a round. Only the server shuffles; it sends the order to the client, and both deal
// from the same stack with the hands exchanged.
#include <cmath>

#include "game/cards.h"
#include "game/game.h"
#include "game/rules.h"
#include "game/texts.h"

namespace parlino {

void Game::ShuffleStack() {
    Guard("ShuffleStack", [&] {
        st_.Stack.Fill(0);
        bool placed[kNumCards] = {};
        ClearTable();
        std::string order;
        random_->Reseed();
        auto draw = [&] { return static_cast<int>(std::floor(random_->Next() * kNumCards + 1)); };
        int candidate = draw();
        for (int i = 0; i < kNumCards; ++i) {
            while (!IsCardCode(candidate) || placed[candidate - 1]) {
                candidate = draw();
            }
            placed[candidate - 1] = true;
            st_.Stack[i] = static_cast<Integer>(candidate);
            order += nformat(candidate) + ",";
            st_.MeldPoints[i + 1] = 0;
        }
        TalkToRemote(kDealBody + order);
        Deal(true);
    });
}

// The deal from a full stack, written once for both sides: the server takes the first card of
// every pair, the client the second.
void Game::Deal(bool asServer) {
    screen_.SetStackPicture(kCardBack);
    st_.StackCount = kNumCards;
    screen_.SetCardsLeft(text::kDeckCaption + std::to_string(st_.StackCount) +
                         text::kDeckCaptionEnd);
    st_.LocalHand.Fill(0);
    st_.RemoteHand.Fill(0);
    st_.KnownCards.Fill(0);
    for (int i = 0; i < kHandSize; ++i) {
        CardArray& first = asServer ? st_.LocalHand : st_.RemoteHand;
        CardArray& second = asServer ? st_.RemoteHand : st_.LocalHand;
        first[i] = GetTopCardFromStack();
        second[i] = GetTopCardFromStack();
    }
    st_.LocalCount = kHandSize;
    st_.RemoteCount = kHandSize;
    st_.KnownCount = 0;
    SortHand();
    st_.UpPile[0] = GetTopCardFromStack();
    st_.UpPileCount = Add(st_.UpPileCount, 1);
    RefreshUpPile();
    st_.GamesPlayed = Add(st_.GamesPlayed, 1);
    const bool even = st_.GamesPlayed % 2 == 0;
    st_.MyTurn = (asServer ? even : !even) ? kTrue : kFalse;
    st_.HasDrawn = 0;
    st_.LocalFloating = kFalse;
    st_.RemoteFloating = kFalse;
    roundSettled_ = false;
    peerTurn_ = PeerTurn{};
    RefreshHands('B');
    RefreshScoreBoard();
}

void Game::ClearTable() {
    Guard("ClearTable", [&] {
        melds_ = MeldTable{};
        selection_.Fill(0);
        screen_.RefreshMelds();
        st_.UpPile.Fill(0);
        st_.UpPileCount = 0;
    });
}

int Game::CreateMeldColumn(Side owner) {
    int k = 0;
    Guard("CreateMeldColumn", [&] { k = rules::AddMeldColumn(melds_, owner); });
    return k;
}

}  // namespace parlino
