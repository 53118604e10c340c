// SPDX-License-Identifier: GPL-3.0-or-later
#include "bot/moves.h"

#include <algorithm>
#include <bit>

#include "game/cards.h"
#include "game/melds.h"
#include "game/rules.h"

namespace parlino::bot {

// Each card name is added with a space in front, so the list can follow the verb directly and an
// empty list leaves no stray space.
std::string Describe(const Move& move) {
    std::string cards;
    for (Integer c : move.cards) {
        cards += ' ';
        cards += GetCardName(c, false);
    }
    switch (move.kind) {
        case Move::Kind::DrawStack:
            return "draw from the stack";
        case Move::Kind::TakeUp:
            return "take the up pile from position " + std::to_string(move.index);
        case Move::Kind::Meld:
            return "meld" + cards;
        case Move::Kind::LayOff:
            return "lay off" + cards + " on column " + std::to_string(move.index);
        case Move::Kind::Discard:
            return "discard" + cards;
        case Move::Kind::Deal:
            return "deal";
    }
    return "";
}

std::vector<Integer> View::Hand() const {
    std::vector<Integer> hand;
    for (int i = 0; i < st.Count(seat); ++i) {
        // Only the codes of cards: anything else a peer put there is not a card to play.
        if (IsCardCode(st.Hand(seat)[i])) hand.push_back(st.Hand(seat)[i]);
    }
    return hand;
}

// The local seat reads the recorded list in its own order. The other seat walks the bit mask from
// the lowest bit up, `left & (left - 1)` clearing the bit just read: a mask with bits 3 and 10 set
// gives card 3, then card 10. Old contents of `cards` are dropped first in both cases.
void View::SeenTaken(std::vector<Integer>& cards) const {
    cards.clear();
    if (seat == Side::Local) {
        for (int i = 0; i < st.KnownCount; ++i) cards.push_back(st.KnownCards[i]);
        return;
    }
    for (std::uint64_t left = takenByOther; left != 0; left &= left - 1)
        cards.push_back(static_cast<Integer>(std::countr_zero(left)));
}

std::vector<Move> LegalDraws(const View& v) {
    if (!v.ToDraw()) return {};
    return rules::LegalMoves(v.st, v.table, v.seat);
}

std::vector<Move> MeldsFrom(const std::vector<Integer>& hand, Integer mustMeld) {
    // Every candidate is a set of three or four of one value or a run of three or more
    // places in a row, which rules::MayLayDown allows whole: of its questions only the card
    // that must be melded is left to ask.
    std::vector<Move> moves;
    for (std::vector<Integer>& cards : rules::MeldCandidates(hand)) {
        // A `mustMeld` of 0 means that no card is owed, so every candidate passes. The search
        // through `cards` has to come before the move, which empties it.
        if (mustMeld == 0 || std::find(cards.begin(), cards.end(), mustMeld) != cards.end())
            moves.push_back({Move::Kind::Meld, -1, std::move(cards)});
    }
    return moves;
}

// A column's place in the result is its number on the table, and empty columns keep their place.
// LayOffsFrom relies on this when it uses the position as the move's index.
std::vector<MeldCards> Columns(const MeldTable& table) {
    std::vector<MeldCards> columns;
    columns.reserve(static_cast<std::size_t>(table.ColumnCount()));
    for (int col = 0; col < table.ColumnCount(); ++col) columns.push_back(ColumnCards(table, col));
    return columns;
}

std::vector<Move> LayOffsFrom(const std::vector<Integer>& hand,
                              const std::vector<MeldCards>& columns, Integer mustMeld) {
    std::vector<Move> moves;
    for (int col = 0; col < static_cast<int>(columns.size()); ++col) {
        const MeldCards& column = columns[static_cast<std::size_t>(col)];
        if (column.empty()) continue;
        for (std::vector<Integer>& cards : rules::LayOffCandidates(hand, column)) {
            // Unlike new melds, an extension is put to the rules before it is listed, together
            // with the column it would join and the card that is owed.
            if (rules::MayLayDown(cards, mustMeld, true, column) == rules::LayDownRefusal::None)
                moves.push_back({Move::Kind::LayOff, col, std::move(cards)});
        }
    }
    return moves;
}

std::vector<Move> LegalPlays(const View& v) {
    if (!v.ToPlay()) return {};
    return rules::LegalMoves(v.st, v.table, v.seat);
}

namespace {

// Takes away a selection left behind by a refused meld, so the next one starts clean.
void ClearSelection(Game& g) {
    // A left click (button 1) on a selected card takes it out of the selection, so only cards
    // marked as selected are clicked; clicking the rest would select them. Outside the local
    // side's play step nothing is clicked, which also covers the second call in Perform when the
    // meld has just ended the turn or round.
    const TableState& st = g.State();
    if (rules::PhaseOf(st) != rules::Phase{rules::Phase::Step::Play, Side::Local}) return;
    for (int i = 0; i < st.LocalCount; ++i) {
        if (g.LocalSelection()[i] != 0) g.imgLocal_MouseDown(i, 1);
    }
}

}  // namespace

// Nothing is returned: a caller learns the outcome from the game's state or its screen. A card
// that is no longer in the hand is passed over without a click.
void Perform(Game& g, const Move& move) {
    switch (move.kind) {
        case Move::Kind::DrawStack:
            g.imgStack_Click();
            return;
        case Move::Kind::TakeUp:
            g.imgUpPile_Click(move.index);
            return;
        case Move::Kind::Meld:
        case Move::Kind::LayOff:
            ClearSelection(g);
            for (Integer c : move.cards) {
                // Looked up by code for each card, because a move stores cards and the click needs
                // a position in the hand.
                const int at = rules::FindInHand(g.State(), Side::Local, c);
                if (at >= 0) g.imgLocal_MouseDown(at, 1);
            }
            if (move.kind == Move::Kind::Meld) {
                g.frTable_Click();
            } else {
                // The click wants a cell number. Cells are numbered column by column, so column 2
                // is reached through cell 2 * kMeldRows, its first.
                g.imgMeld_Click(move.index * kMeldRows);
            }
            // If the meld was refused its cards are still selected and would be added to the next
            // attempt.
            ClearSelection(g);
            return;
        case Move::Kind::Discard:
            if (!move.cards.empty()) {
                const int at = rules::FindInHand(g.State(), Side::Local, move.cards.front());
                // Button 2 discards the card directly, so no selection is needed before it.
                if (at >= 0) g.imgLocal_MouseDown(at, 2);
            }
            return;
        case Move::Kind::Deal:
            return;
    }
}

}  // namespace parlino::bot
