// SPDX-License-Identifier: GPL-3.0-or-later
// Judging a meld: arranging candidate cards in meld order and testing the arranged group;
// and the meldable-card check that the draw and discard rules ask.
#pragma once

#include <vector>

#include "game/table_state.h"

namespace parlino {

// A candidate meld: card codes at positions 0..n-1.
using MeldCards = std::vector<Integer>;

void SortMeld(MeldCards& cards);
bool ValidMeld(const MeldCards& cards);

// The pattern test: could the card join a set or a run of three from the hand, the up-pile
// cards it would bring along, and one meld of the table?
// The seat's hand is the one asked about.
bool CheckMeld(const TableState& st, const MeldTable& table, Integer card, Side seat = Side::Local);

// The stricter test for a take from below the top of the up pile: some new meld or lay-off
// that includes the card can really be made from the hand, the cards that come along and
// the table.
bool CanLayDownAfterTake(const TableState& st, const MeldTable& table, Integer card,
                         Side seat = Side::Local);

// The cards of one meld column, top row first.
MeldCards ColumnCards(const MeldTable& table, int column);
// The same cards appended to `cards`, whose room a caller may keep from one column to the next.
void ReadColumn(const MeldTable& table, int column, MeldCards& cards);

}  // namespace parlino
