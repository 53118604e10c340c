// SPDX-License-Identifier: GPL-3.0-or-later
#include "bot/inference.h"

#include <bit>

#include "bot/plan.h"
#include "bot/playout.h"
#include "game/card_facts.h"

namespace parlino::bot {

void OpponentReading::Read(PlayerView& v, bool newRound) {
    if (newRound) *this = OpponentReading{};
    const TableState& st = v.st;
    const int up = st.UpPileCount;
    // This side's draw, with a view of the round before it: the opponent has had a turn since,
    // and the top of the up pile is its discard. Its draw came from the stack when the stack
    // is one card shorter than after this side's own draw; the up card it passed over is then
    // the one under its discard (this side's discard).
    std::shared_ptr<const TheirDiscard> before;
    if (v.ToDraw()) before = std::move(lastDiscard_);
    CardSet hand = 0, upNow = 0, tableNow = 0;
    for (int i = 0; i < st.LocalCount && i < static_cast<int>(CardArray::size()); ++i)
        hand |= BitOf(st.LocalHand[i]);
    for (int i = 0; i < up && i < static_cast<int>(CardArray::size()); ++i)
        upNow |= BitOf(st.UpPile[i]);
    for (Integer tag : v.table.Tags) tableNow |= BitOf(tag);
    if (v.ToDraw() && lastStack_ >= 0 && up >= 1 && up <= static_cast<int>(CardArray::size())) {
        discarded_ |= BitOf(st.UpPile[up - 1]);
        const bool fromStack = st.StackCount == lastStack_ - 1;
        if (fromStack && up >= 2) passed_ |= BitOf(st.UpPile[up - 2]);
        // The table as the opponent saw it before its discard: its hand held the discard too,
        // and it had drawn.
        if (st.RemoteCount > 0 && st.RemoteCount < static_cast<int>(CardArray::size())) {
            auto t = std::make_shared<TheirDiscard>();
            t->st = st;
            t->card = st.UpPile[up - 1];
            t->st.UpPile[up - 1] = 0;
            t->st.UpPileCount = static_cast<Integer>(up - 1);
            t->st.MyTurn = kFalse;
            t->st.HasDrawn = 1;
            t->st.RemoteMustMeldCard = 0;
            t->st.RemoteNoDiscardCard = 0;
            t->table = v.table;
            t->takenByUs = v.weTook;
            // After a take from the up pile, a card it took may have been barred as its
            // discard; the view does not keep which.
            if (!fromStack) {
                for (Integer c : v.theirKnown) t->mayBeBarred |= BitOf(c);
            }
            // This side's discard went on the up pile; what of it is gone, the opponent took.
            const CardSet ours = lastHand_ & ~hand;
            t->fromStack = fromStack;
            t->took = fromStack ? 0 : (lastUp_ | ours) & ~(upNow & ~BitOf(t->card));
            t->laid = tableNow & ~lastTable_;
            t->earlier = std::move(before);
            lastDiscard_ = std::move(t);
        }
    }
    v.theirDiscard = lastDiscard_;
    lastStack_ = st.StackCount;
    lastHand_ = hand;
    lastUp_ = upNow;
    lastTable_ = tableNow;
    v.theyPassed = passed_;
    v.theyDiscarded = discarded_;
}

int UsesOfRead(CardSet known, CardSet dealt, CardSet read) {
    const CardSet hand = known | dealt;
    auto held = [&](Integer c) { return c != 0 && (hand & BitOf(c)) != 0; };
    auto dealtIn = [&](Integer a, Integer b) { return ((BitOf(a) | BitOf(b)) & dealt) != 0; };
    int uses = 0;
    for (Integer c = 1; c <= kNumCards; ++c) {
        if (!(read & BitOf(c))) continue;
        const int suit = GetCardSuit(c), value = GetCardValue(c);
        bool used = false;
        // A set: two other cards of the value, one of them dealt.
        int ofValue = 0;
        bool anyDealt = false;
        for (int s = 1; s <= kNumSuits; ++s) {
            const Integer other = CardCode(s, value);
            if (s == suit || !held(other)) continue;
            ++ofValue;
            anyDealt = anyDealt || (dealt & BitOf(other)) != 0;
        }
        used = ofValue >= 2 && anyDealt;
        // A run of three: the card with two neighbours in its suit, at either of its places.
        for (int place : {LowPlace(value), HighPlace(value)}) {
            for (int from = place - 2; from <= place && !used; ++from) {
                Integer pair[2] = {0, 0};
                int n = 0;
                for (int p = from; p < from + 3; ++p) {
                    if (p != place) pair[n++] = RunPlaceCard(suit, p);
                }
                used = held(pair[0]) && held(pair[1]) && dealtIn(pair[0], pair[1]);
            }
        }
        uses += used;
    }
    return uses;
}

bool ExplainsDiscard(const TheirDiscard& t, const TableState& world) {
    TableState st = t.st;
    const int n = world.RemoteCount;
    // A big hand is slow to plan and says little: any deal explains it.
    if (n + 1 > kPlayoutHandLimit) return true;
    for (int i = 0; i < n; ++i) st.RemoteHand[i] = world.RemoteHand[i];
    st.RemoteHand[n] = t.card;
    st.RemoteCount = static_cast<Integer>(n + 1);
    const View view{st, t.table, false, Side::Remote, t.takenByUs};
    const std::optional<Move> m = ChoosePlay(view);
    if (!m || m->kind != Move::Kind::Discard || m->cards.size() != 1) return false;
    return m->cards.front() == t.card || (t.mayBeBarred & BitOf(m->cards.front())) != 0;
}

int UnexplainedDiscards(const TheirDiscard& last, const TableState& world, std::uint64_t seed,
                        int turns) {
    CardSet hand = 0;  // after the turn being looked at
    for (int i = 0; i < world.RemoteCount && i < static_cast<int>(CardArray::size()); ++i)
        hand |= BitOf(world.RemoteHand[i]);
    // The cards it is seen to have taken from the up pile came from nowhere else.
    CardSet taken = 0;
    int n = 0;
    for (const TheirDiscard* t = &last; t && n < turns; t = t->earlier.get(), ++n) taken |= t->took;
    int unexplained = 0;
    n = 0;
    for (const TheirDiscard* t = &last; t && n < turns; t = t->earlier.get(), ++n) {
        TableState st = world;
        int count = 0;
        for (CardSet left = hand; left != 0 && count < static_cast<int>(CardArray::size());
             left &= left - 1)
            st.RemoteHand[count++] = static_cast<Integer>(std::countr_zero(left));
        st.RemoteCount = static_cast<Integer>(count);
        unexplained += !ExplainsDiscard(*t, st);
        // The hand before this turn: the discard and what it laid back, what it drew out.
        CardSet before = hand | BitOf(t->card) | t->laid;
        if (!t->fromStack) {
            before &= ~t->took;
        } else {
            const CardSet could = before & ~taken;
            const int k = std::popcount(could);
            if (k == 0) break;
            seed = seed * 6364136223846793005ull + 1442695040888963407ull;
            int pick = static_cast<int>((seed >> 33) % static_cast<std::uint64_t>(k));
            CardSet left = could;
            for (; pick > 0; --pick) left &= left - 1;
            before &= ~(left & -left);
        }
        hand = before;
    }
    return unexplained;
}

}  // namespace parlino::bot
