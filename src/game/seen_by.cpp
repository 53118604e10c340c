// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/seen_by.h"

#include <algorithm>
#include <utility>

#include "game/card_facts.h"
#include "game/rules.h"

namespace parlino::rules {

namespace {

// Goes through all 52 slots whatever the hand's count says, and blanks in place so the other cards
// keep their positions.
void EraseStrangers(CardArray& cards) {
    for (long i = 0; i < static_cast<long>(CardArray::size()); ++i) {
        if (!IsCardCode(cards[i])) cards[i] = 0;
    }
}

Integer KnownCard(Integer card) {
    return IsCardCode(card) ? card : 0;
}

}  // namespace

// Works on a copy. The local seat gets it unchanged, known cards included; for the remote seat
// each local/remote pair is swapped.
TableState FromSeat(const TableState& st, Side seat) {
    TableState out = st;
    if (seat == Side::Local) return out;
    std::swap(out.LocalHand, out.RemoteHand);
    std::swap(out.LocalCount, out.RemoteCount);
    std::swap(out.LocalScore, out.RemoteScore);
    std::swap(out.LocalFloating, out.RemoteFloating);
    std::swap(out.MustMeldCard, out.RemoteMustMeldCard);
    std::swap(out.NoDiscardCard, out.RemoteNoDiscardCard);
    // The sign tells whose points they are: a card entered as 5 becomes -5 and counts for the
    // other seat.
    for (int c = 1; c <= kNumCards; ++c)
        out.MeldPoints[c] = static_cast<Integer>(-out.MeldPoints[c]);
    out.MyTurn = st.MyTurn == 0 ? kTrue : kFalse;
    // The list described the hand that has just become the local one, so it says nothing about the
    // new remote hand.
    out.KnownCards.Fill(0);
    out.KnownCount = 0;
    if (st.Role == kServer)
        out.Role = kClient;
    else if (st.Role == kClient)
        out.Role = kServer;
    return out;
}

MeldTable FromSeat(const MeldTable& table, Side seat) {
    MeldTable out = table;
    if (seat == Side::Remote) {
        for (Side& owner : out.Owners) owner = Other(owner);
    }
    return out;
}

// Turns the table first, so all the hiding below treats the viewer as local. For the remote seat
// the known cards are then empty, and the whole other hand becomes 0.
TableState SeenBy(const TableState& real, Side seat) {
    TableState st = FromSeat(real, seat);
    st.RecvBuffer.clear();
    st.Stack.Fill(0);
    // The other hand: the cards the seat saw it take stay where they are, the rest unknown.
    const int remote = std::clamp<int>(st.RemoteCount, 0, static_cast<int>(CardArray::size()));
    // The clamped bound keeps the index inside the array: a count of 60 stops at 52, a negative
    // one at 0. RemoteCount itself is not corrected.
    for (int i = 0; i < remote; ++i) {
        const Integer c = st.RemoteHand[i];
        if (!IsCardCode(c) || !IsKnown(st, c)) st.RemoteHand[i] = 0;
    }
    // Slots past the count are blanked too, so no leftover card shows there.
    for (int i = remote; i < static_cast<int>(CardArray::size()); ++i) st.RemoteHand[i] = 0;
    EraseStrangers(st.LocalHand);
    EraseStrangers(st.UpPile);
    EraseStrangers(st.KnownCards);
    for (long c = 0; c < static_cast<long>(st.MeldPoints.size()); ++c) {
        if (!IsCardCode(c)) st.MeldPoints[c] = 0;
    }
    for (const Side s : {Side::Local, Side::Remote}) {
        st.MustMeld(s) = KnownCard(st.MustMeld(s));
        st.NoDiscard(s) = KnownCard(st.NoDiscard(s));
    }
    return st;
}

}  // namespace parlino::rules
