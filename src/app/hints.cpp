// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/hints.h"

#include <algorithm>

#include "app/move_words.h"
#include "bot/strategy.h"
#include "game/cards.h"
#include "game/melds.h"

namespace parlino::app {

// Answers from the game's current state which hand cards can go down and which move to suggest,
// then puts such a move into words. The first two functions take a bot::View of the game and leave
// the rules and the choice to the bot code. HintWords reads the game again to name cards and melds
// by the move's index, so it needs the same state the move was chosen for.
std::vector<Integer> MeldableNow(const Game& game) {
    const bot::View view = bot::View::Of(game);
    std::vector<Integer> out;
    if (!view.ToPlay()) return out;
    for (const bot::Move& m : bot::LegalPlays(view)) {
        if (m.kind != bot::Move::Kind::Meld && m.kind != bot::Move::Kind::LayOff) continue;
        for (Integer c : m.cards) {
            // One card can take part in several plays but is listed once, in the order first met.
            if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
        }
    }
    return out;
}

std::optional<bot::Move> HintMove(const Game& game) {
    const bot::View view = bot::View::Of(game);
    // Without a connection there is no hint, whatever the view says.
    if (game.State().Role == kNotConnected) return std::nullopt;
    if (view.ToDraw()) return bot::ChooseDraw(view);
    if (view.ToPlay()) return bot::ChoosePlay(view);
    return std::nullopt;
}

std::string HintWords(const bot::Move& move, const Game& game) {
    const TableState& st = game.State();
    switch (move.kind) {
        case bot::Move::Kind::DrawStack:
            return "Hint: draw from the stack.";
        case bot::Move::Kind::TakeUp: {
            // An index outside the pile gives card 0 instead of reading past the pile.
            const Integer card =
                move.index >= 0 && move.index < st.UpPileCount ? st.UpPile[move.index] : 0;
            // Taking a card brings all above it: with 10 in the pile, index 7 gives 3, worded
            // "with the 2 cards above it"; index 9 gives 1 and the sentence ends after the pile.
            const int count = st.UpPileCount - move.index;
            return "Hint: take the " + GetCardName(card, true) + " from the up pile" +
                   (count > 1 ? " with the " + std::to_string(count - 1) +
                                    (count == 2 ? " card" : " cards") + " above it."
                              : ".");
        }
        case bot::Move::Kind::Meld:
            // The words say the cards are selected, but nothing is selected here; that is left to
            // the caller.
            return "Hint: meld " + CardList(move.cards) +
                   " (selected: click the table or press Enter).";
        case bot::Move::Kind::LayOff: {
            const MeldTable& melds = game.Melds();
            const MeldCards column = ColumnCards(melds, move.index);
            return "Hint: lay off " + CardList(move.cards) + " on " +
                   MeldWords(column, melds.Owner(move.index)) + " (selected: click that meld).";
        }
        case bot::Move::Kind::Discard:
            return "Hint: discard the " +
                   GetCardName(move.cards.empty() ? 0 : move.cards[0], true) + ".";
        case bot::Move::Kind::Deal:
            break;  // the dealer's program deals; no player is hinted to
    }
    // Reached for a deal, which yields an empty string.
    return {};
}

}  // namespace parlino::app
