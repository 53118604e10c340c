// SPDX-License-Identifier: GPL-3.0-or-later
#include "bot/view.h"

#include <algorithm>

#include "game/seen_by.h"

namespace parlino::bot {

namespace {

// The cards visible in this side's hand, the up pile and on the table.
CardSet InSight(const TableState& st, const MeldTable& table) {
    // Erased or empty places hold 0, for which BitOf gives no bit, so they add nothing.
    CardSet seen = 0;
    for (int i = 0; i < st.LocalCount; ++i) seen |= BitOf(st.LocalHand[i]);
    for (int i = 0; i < st.UpPileCount; ++i) seen |= BitOf(st.UpPile[i]);
    for (Integer tag : table.Tags) seen |= BitOf(tag);
    return seen;
}

}  // namespace

PlayerView PlayerView::Of(const Game& g, CardSet discardedSeen) {
    PlayerView v;
    v.st = rules::SeenBy(g.State(), Side::Local);
    v.table = g.Melds();
    for (Integer& tag : v.table.Tags) {
        if (!IsCardCode(tag)) tag = 0;
    }
    v.settled = g.RoundSettled() || g.AwaitingCard();
    // The opponent's known cards, each once in code order, first in its hand as the bot holds
    // it, the unknown ones after them.
    const int remote = std::clamp<int>(v.st.RemoteCount, 0, static_cast<int>(CardArray::size()));
    for (int i = 0; i < remote; ++i) {
        const Integer c = v.st.RemoteHand[i];
        if (c != 0 && std::find(v.theirKnown.begin(), v.theirKnown.end(), c) == v.theirKnown.end())
            v.theirKnown.push_back(c);
    }
    std::sort(v.theirKnown.begin(), v.theirKnown.end());
    v.st.RemoteHand.Fill(0);
    for (int i = 0; i < remote && i < static_cast<int>(v.theirKnown.size()); ++i)
        v.st.RemoteHand[i] = v.theirKnown[static_cast<std::size_t>(i)];
    v.discarded = discardedSeen;
    for (int i = 0; i < v.st.UpPileCount; ++i) v.discarded |= BitOf(v.st.UpPile[i]);
    return v;
}

std::vector<Integer> PlayerView::Unseen() const {
    CardSet seen = InSight(st, table);
    for (Integer c : theirKnown) seen |= BitOf(c);
    std::vector<Integer> out;
    for (Integer c = 1; c <= kNumCards; ++c) {
        if (!(seen & BitOf(c))) out.push_back(c);
    }
    return out;
}

bool PlayerView::Consistent() const {
    // With 10 cards in hand, 1 on the up pile, 31 in the stack and 10 held opposite, 2 of them
    // known, 31 + 10 - 2 = 39 must equal 52 - 11 - 2. A card in two visible places sets one bit,
    // so the numbers then differ.
    const long hidden =
        static_cast<long>(st.StackCount) + st.RemoteCount - static_cast<long>(theirKnown.size());
    return st.StackCount >= 0 && st.RemoteCount >= static_cast<long>(theirKnown.size()) &&
           hidden == static_cast<long>(Unseen().size());
}

}  // namespace parlino::bot
