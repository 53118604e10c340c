// SPDX-License-Identifier: GPL-3.0-or-later
// The table state record: every field of the game, in declared order, with its start-up
// value; plus the meld table and the local selection, which the views draw.
#pragma once

#include <string>
#include <vector>

#include "errors/runtime_error.h"
#include "game/side.h"

namespace parlino {

using CardArray = IntArray<52>;

inline const std::string kNotConnected = "Not Connected";
inline const std::string kServer = "Server";
inline const std::string kClient = "Client";

struct TableState {
    Integer RevealMode = kFalse;
    CardArray Stack;
    Integer StackCount = 0;
    CardArray LocalHand;
    Integer LocalCount = 0;
    CardArray RemoteHand;
    Integer RemoteCount = 0;
    CardArray KnownCards;
    Integer KnownCount = 0;
    CardArray UpPile;
    Integer UpPileCount = 0;
    IntArray<53> MeldPoints;
    std::string Role = kNotConnected;
    Integer MyTurn = kFalse;
    Integer GamesPlayed = 0;
    Integer LocalScore = 0;
    Integer RemoteScore = 0;
    Integer HasDrawn = 0;
    Integer MustMeldCard = 0;
    Integer NoDiscardCard = 0;
    std::string RecvBuffer;
    Integer LocalFloating = kFalse;
    Integer RemoteFloating = kFalse;

    // Beside the record: the opponent's per-turn facts, kept as the local ones above, and
    // whether the round dealt last has been settled (no round is in play until the next deal).
    Integer RemoteMustMeldCard = 0;
    Integer RemoteNoDiscardCard = 0;
    Integer RoundSettled = kFalse;

    // The state by seat: the other chair is the other index, never a copy.
    CardArray& Hand(Side seat) { return seat == Side::Local ? LocalHand : RemoteHand; }
    const CardArray& Hand(Side seat) const { return seat == Side::Local ? LocalHand : RemoteHand; }
    Integer& Count(Side seat) { return seat == Side::Local ? LocalCount : RemoteCount; }
    Integer Count(Side seat) const { return seat == Side::Local ? LocalCount : RemoteCount; }
    // The card taken from below the top that the seat must meld this turn; 0 when none.
    Integer& MustMeld(Side seat) { return seat == Side::Local ? MustMeldCard : RemoteMustMeldCard; }
    Integer MustMeld(Side seat) const {
        return seat == Side::Local ? MustMeldCard : RemoteMustMeldCard;
    }
    // The card taken from the top that the seat may not discard while another card can go.
    Integer& NoDiscard(Side seat) {
        return seat == Side::Local ? NoDiscardCard : RemoteNoDiscardCard;
    }
    Integer NoDiscard(Side seat) const {
        return seat == Side::Local ? NoDiscardCard : RemoteNoDiscardCard;
    }
    Integer& Floating(Side seat) { return seat == Side::Local ? LocalFloating : RemoteFloating; }
    Integer Floating(Side seat) const {
        return seat == Side::Local ? LocalFloating : RemoteFloating;
    }
    // The seat whose turn it is.
    Side OnTurn() const { return MyTurn != 0 ? Side::Local : Side::Remote; }
    bool operator==(const TableState&) const = default;
};

inline Side Other(Side seat) {
    return seat == Side::Local ? Side::Remote : Side::Local;
}

// Appends a card to a container, checking the room first so a failed append changes nothing.
inline void Push(CardArray& cards, Integer& count, Integer card) {
    if (count < 0 || count >= static_cast<Integer>(CardArray::size())) ThrowSubscript();
    cards[count] = card;
    count = static_cast<Integer>(count + 1);
}

// The melds on the table: the tags of the meld images. Column m owns slots 13m..13m+12.
// While the table is empty only slot 0 exists (hidden, tag 0). Owners[m] says who laid
// column m, so a view can tell the two players' melds apart.
constexpr int kMeldRows = 13;

struct MeldTable {
    std::vector<Integer> Tags = std::vector<Integer>(1, 0);
    std::vector<Side> Owners;

    int ImageCount() const { return static_cast<int>(Tags.size()); }
    int ColumnCount() const { return ImageCount() == 1 ? 0 : ImageCount() / kMeldRows; }
    bool Exists(long index) const { return index >= 0 && index < ImageCount(); }
    Integer& Tag(long index) {
        if (!Exists(index)) ThrowSubscript();
        return Tags[static_cast<std::size_t>(index)];
    }
    Integer Tag(long index) const {
        if (!Exists(index)) ThrowSubscript();
        return Tags[static_cast<std::size_t>(index)];
    }
    // Who laid a column; a column made without saying so counts as this side's.
    Side Owner(int column) const {
        return column >= 0 && static_cast<std::size_t>(column) < Owners.size()
                   ? Owners[static_cast<std::size_t>(column)]
                   : Side::Local;
    }
    void SetOwner(int column, Side side) {
        if (column < 0) return;
        if (Owners.size() <= static_cast<std::size_t>(column))
            Owners.resize(static_cast<std::size_t>(column) + 1, Side::Local);
        Owners[static_cast<std::size_t>(column)] = side;
    }
    // Two tables are alike when they show the same cards: the owners are seen from each side
    // the other way round, so the two copies of one game compare equal.
    bool operator==(const MeldTable& other) const { return Tags == other.Tags; }
};

// The border styles of the local hand images: 1 marks a selected card.
using Selection = IntArray<52>;

}  // namespace parlino
