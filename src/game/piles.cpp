// SPDX-License-Identifier: GPL-3.0-or-later
// The card containers' operations: the stack's top card, removing a card from a hand,
// the known opponent cards, and the local hand's order.
#include "game/cards.h"
#include "game/game.h"
#include "game/rules.h"
#include "game/texts.h"

namespace parlino {

Integer Game::GetTopCardFromStack() {
    Integer card = 0;
    Guard("GetTopCardFromStack", [&] {
        if (st_.StackCount > 0) {
            card = rules::PopStack(st_);
            ShowStackCount();
        } else {
            screen_.SetCardsLeft(text::kDeckCaption + std::to_string(st_.StackCount) +
                                 text::kDeckCaptionEnd);
        }
    });
    return card;
}

void Game::ShowStackCount() {
    if (st_.StackCount == 0) screen_.SetStackPicture(kEmptyStack);
    screen_.SetCardsLeft(text::kDeckCaption + std::to_string(st_.StackCount) +
                         text::kDeckCaptionEnd);
}

void Game::RemoveCard(int position) {
    Guard("RemoveCard", [&] { rules::RemoveFromHand(st_, Side::Local, position); });
}

void Game::RemoveRCard(int position) {
    Guard("RemoveRCard", [&] { rules::RemoveFromHand(st_, Side::Remote, position); });
}

bool Game::CardIsKnown(Integer card) {
    bool known = false;
    Guard("CardIsKnown", [&] { known = rules::IsKnown(st_, card); });
    return known;
}

void Game::SortHand() {
    Guard("SortHand", [&] {
        const int n = st_.LocalCount;
        CardArray scratch;
        int used = 0;
        for (int suit = kSpades; suit <= kHearts; ++suit) {
            for (int i = 0; i < n; ++i) {
                if (GetCardSuit(st_.LocalHand[i]) == suit) scratch[used++] = st_.LocalHand[i];
            }
        }
        for (int i = 0; i < n; ++i) st_.LocalHand[i] = scratch[i];
        scratch.Fill(0);
        used = 0;
        // Twos first and Aces last: the key is the value with the Ace moved above the King.
        for (int key = 1; key <= kValuesPerSuit; ++key) {
            for (int i = 0; i < n; ++i) {
                const Integer v = GetCardValue(st_.LocalHand[i]);
                if ((v == kAce ? kKing : v - 1) == key) scratch[used++] = st_.LocalHand[i];
            }
        }
        for (int i = 0; i < n; ++i) st_.LocalHand[i] = scratch[i];
        // The player's own choice: the suits side by side, each in the order above.
        if (handBySuit_) {
            scratch.Fill(0);
            used = 0;
            for (int suit = kSpades; suit <= kHearts; ++suit) {
                for (int i = 0; i < n; ++i) {
                    if (GetCardSuit(st_.LocalHand[i]) == suit) scratch[used++] = st_.LocalHand[i];
                }
            }
            for (int i = 0; i < n; ++i) st_.LocalHand[i] = scratch[i];
        }
    });
}

}  // namespace parlino
