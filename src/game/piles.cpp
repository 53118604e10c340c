// The card containers' operations: the stack's top card, removing a card from a hand,
// the known opponent cards, and the local hand's order.
#include "game/cards.h"
#include "game/game.h"

namespace parlino {

Integer Game::GetTopCardFromStack() {
    Integer card = 0;
    Guard("GetTopCardFromStack", [&] {
        if (st_.StackCount > 0) {
            card = st_.Stack[st_.StackCount - 1];
            st_.StackCount = Add(st_.StackCount, -1);
            if (st_.StackCount == 0) screen_.SetStackPicture(kEmptyStack);
        }
        screen_.SetCardsLeft("Deck (" + std::to_string(st_.StackCount) + ")");
    });
    return card;
}

namespace {
void RemoveAt(CardArray& hand, Integer& count, int position) {
    if (position < 0 || position >= count) ThrowSubscript();
    for (int i = position; i < count - 1; ++i) hand[i] = hand[i + 1];
    hand[count - 1] = 0;
    count = Add(count, -1);
}
}  // namespace

void Game::RemoveCard(int position) {
    Guard("RemoveCard", [&] { RemoveAt(st_.LocalHand, st_.LocalCount, position); });
}

void Game::RemoveRCard(int position) {
    Guard("RemoveRCard", [&] { RemoveAt(st_.RemoteHand, st_.RemoteCount, position); });
}

bool Game::CardIsKnown(Integer card) {
    bool known = false;
    Guard("CardIsKnown", [&] {
        for (int i = 0; i < st_.KnownCount && !known; ++i) known = st_.KnownCards[i] == card;
    });
    return known;
}

void Game::SortHand() {
    Guard("SortHand", [&] {
        const int n = st_.LocalCount;
        CardArray scratch;
        int used = 0;
        for (int suit = 1; suit <= 4; ++suit) {
            for (int i = 0; i < n; ++i) {
                if (GetCardSuit(st_.LocalHand[i]) == suit) scratch[used++] = st_.LocalHand[i];
            }
        }
        for (int i = 0; i < n; ++i) st_.LocalHand[i] = scratch[i];
        scratch.Fill(0);
        used = 0;
        for (int key = 1; key <= 13; ++key) {
            for (int i = 0; i < n; ++i) {
                const Integer v = GetCardValue(st_.LocalHand[i]);
                if ((v == 1 ? 13 : v - 1) == key) scratch[used++] = st_.LocalHand[i];
            }
        }
        for (int i = 0; i < n; ++i) st_.LocalHand[i] = scratch[i];
    });
}

}  // namespace parlino
