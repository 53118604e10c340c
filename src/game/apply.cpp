// SPDX-License-Identifier: GPL-3.0-or-later
// The one effect of every move, for either seat: the local commands, the received messages
// and the computer opponent's playouts all change the table through here.
#include <algorithm>

#include "game/encoding.h"
#include "game/oracle.h"
#include "game/rules.h"

namespace parlino::rules {

namespace {

void ApplyDeal(TableState& st, MeldTable& melds, Side dealer, const std::vector<Integer>& stack) {
    melds = MeldTable{};
    st.Stack.Fill(0);
    for (std::size_t i = 0; i < stack.size() && i < CardArray::size(); ++i) st.Stack[i] = stack[i];
    st.StackCount = static_cast<Integer>(std::min<std::size_t>(stack.size(), CardArray::size()));
    st.MeldPoints.Fill(0);
    st.UpPile.Fill(0);
    st.UpPileCount = 0;
    for (const Side seat : {Side::Local, Side::Remote}) {
        st.Hand(seat).Fill(0);
        st.Count(seat) = 0;
        st.MustMeld(seat) = 0;
        st.NoDiscard(seat) = 0;
        st.Floating(seat) = kFalse;
    }
    st.KnownCards.Fill(0);
    st.KnownCount = 0;
    // The dealer takes the first card of every pair, the other seat the second.
    for (int i = 0; i < kHandSize; ++i) {
        for (const Side seat : {dealer, Other(dealer)}) {
            Push(st.Hand(seat), st.Count(seat), PopStack(st));
        }
    }
    Push(st.UpPile, st.UpPileCount, PopStack(st));
    st.GamesPlayed = Add(st.GamesPlayed, 1);
    // The dealer opens the even rounds, the other seat the odd ones (the first is the client's).
    const bool even = st.GamesPlayed % 2 == 0;
    const Side opener = even ? dealer : Other(dealer);
    st.MyTurn = opener == Side::Local ? kTrue : kFalse;
    st.HasDrawn = 0;
    st.RoundSettled = kFalse;
}

Effect ApplyLayDown(TableState& st, MeldTable& melds, Side seat, const Move& move) {
    const bool layOff = move.kind == Move::Kind::LayOff;
    // This thread's buffers, which keep their room from one move to the next.
    thread_local MeldCards column, meld;
    column.clear();
    if (layOff) ReadColumn(melds, move.index, column);
    if (MayLayDown(move.cards, st.MustMeld(seat), layOff, column, &meld) != LayDownRefusal::None)
        ThrowInvalidCall();
    Effect e;
    for (int i = st.Count(seat) - 1; i >= 0; --i) {
        if (std::find(move.cards.begin(), move.cards.end(), st.Hand(seat)[i]) != move.cards.end())
            RemoveFromHand(st, seat, i);
    }
    if (std::find(meld.begin(), meld.end(), st.MustMeld(seat)) != meld.end()) st.MustMeld(seat) = 0;
    e.emptied = FloatIfEmpty(st, seat);
    e.column = layOff ? move.index : AddMeldColumn(melds, seat);
    PlaceMeld(melds, e.column, meld);
    e.points = ScoreLaid(st, seat, meld, &e.cards);
    return e;
}

}  // namespace

Effect Apply(TableState& st, MeldTable& melds, Side seat, const Move& move) {
    Effect e;
    switch (move.kind) {
        case Move::Kind::Deal:
            ApplyDeal(st, melds, seat, move.cards);
            break;
        case Move::Kind::DrawStack: {
            const Integer card = PopStack(st);
            if (card <= 0) ThrowInvalidCall();
            ApplyDraw(st, seat, card);
            e.cards = {card};
            break;
        }
        case Move::Kind::TakeUp:
            e.cards = ApplyTake(st, seat, move.index);
            break;
        case Move::Kind::Discard: {
            const Integer card = move.cards.empty() ? 0 : move.cards.front();
            const int at = FindInHand(st, seat, card);
            if (at < 0) ThrowSubscript();
            ApplyDiscard(st, seat, at);
            e.cards = {card};
            break;
        }
        case Move::Kind::Meld:
        case Move::Kind::LayOff:
            e = ApplyLayDown(st, melds, seat, move);
            break;
    }
    return e;
}

bool EndsRound(const TableState& st, Side seat, const Move& move, const Effect& effect) {
    switch (move.kind) {
        case Move::Kind::Discard:
            return !RoundCanGoOn(st);
        case Move::Kind::Meld:
        case Move::Kind::LayOff:
            return effect.emptied && NobodyCanMove(st, seat);
        case Move::Kind::DrawStack:
        case Move::Kind::TakeUp:
        case Move::Kind::Deal:
            break;
    }
    return false;
}

}  // namespace parlino::rules
