// Dealing a round. Only the server shuffles; it sends the order to the client, and both deal
// from the same stack with the hands exchanged.
#include <cmath>

#include "game/cards.h"
#include "game/game.h"

namespace parlino {

void Game::ShuffleStack() {
    Guard("ShuffleStack", [&] {
        st_.Stack.Fill(0);
        bool placed[kNumCards] = {};
        ClearTable();
        std::string text;
        random_->Reseed();
        auto draw = [&] { return static_cast<int>(std::floor(random_->Next() * 52 + 1)); };
        int candidate = draw();
        for (int i = 0; i < kNumCards; ++i) {
            while (candidate < 1 || candidate > kNumCards || placed[candidate - 1]) {
                candidate = draw();
            }
            placed[candidate - 1] = true;
            st_.Stack[i] = static_cast<Integer>(candidate);
            text += nformat(candidate) + ",";
            st_.MeldPoints[i + 1] = 0;
        }
        TalkToRemote("s:" + text);
        Deal(true);
    });
}

// The deal from a full stack, written once for both sides: the server takes the first card of
// every pair, the client the second.
void Game::Deal(bool asServer) {
    screen_.SetStackPicture(kCardBack);
    st_.StackCount = kNumCards;
    screen_.SetCardsLeft("Deck (" + std::to_string(st_.StackCount) + ")");
    st_.LocalHand.Fill(0);
    st_.RemoteHand.Fill(0);
    st_.KnownCards.Fill(0);
    for (int i = 0; i < 7; ++i) {
        CardArray& first = asServer ? st_.LocalHand : st_.RemoteHand;
        CardArray& second = asServer ? st_.RemoteHand : st_.LocalHand;
        first[i] = GetTopCardFromStack();
        second[i] = GetTopCardFromStack();
    }
    st_.LocalCount = 7;
    st_.RemoteCount = 7;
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
    Guard("CreateMeldColumn", [&] {
        const int count = melds_.ImageCount();
        k = count == 1 ? 0 : static_cast<int>(std::lround(count / 13.0));
        for (int i = 13 * k; i <= 13 * k + 12; ++i) {
            if (i >= melds_.ImageCount()) melds_.Tags.push_back(0);
            melds_.Tag(i) = 0;
        }
        melds_.SetOwner(k, owner);
    });
    return k;
}

}  // namespace parlino
