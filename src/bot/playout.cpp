// SPDX-License-Identifier: GPL-3.0-or-later
#include "bot/playout.h"

#include <algorithm>

#include "bot/leftover.h"
#include "bot/plan.h"
#include "game/oracle.h"
#include "game/rules.h"

namespace parlino::bot {

namespace {

struct Result {
    int local = 0, remote = 0;
};

// A round stopped before its end: each hand as it would stand after its best melds.
Result RoundEstimate(const TableState& st) {
    const rules::Melded melded = rules::MeldedPoints(st);
    auto of = [&](Side seat, int onTable) {
        std::vector<Integer> hand;
        for (int i = 0; i < st.Count(seat); ++i) hand.push_back(st.Hand(seat)[i]);
        const Leftover left = AfterBestMelds(hand);
        return onTable + left.laid - left.held;
    };
    return {of(Side::Local, melded.local), of(Side::Remote, melded.remote)};
}

}  // namespace

std::optional<int> Playout(const PlayerView& v, const TableState& world, const Move& first,
                           std::chrono::steady_clock::time_point end, const std::atomic<bool>& stop,
                           PlayoutRecord* record) {
    TableState st = world;
    MeldTable table = v.table;
    // The cards the local seat takes from the up pile: what the remote seat knows of its
    // hand (the state keeps the other way round itself).
    std::uint64_t takenByLocal = 0;
    bool settled = false;
    // The cards of each column, made again whenever a move changes the table.
    std::vector<MeldCards> columns = Columns(table);
    // Plays a move the default level or the search chose from the oracle's lists; false when
    // the oracle refuses it after all. A take from below the top was judged as it was listed,
    // on this very table, and is not judged again.
    auto play = [&](Side seat, const Move& m) {
        const bool listed = m.kind == Move::Kind::TakeUp && m.index >= 0 &&
                            m.index < st.UpPileCount - 1 &&
                            rules::PhaseOf(st) == rules::Phase{rules::Phase::Step::Draw, seat};
        if (!listed && rules::IsLegal(st, table, seat, m) != rules::Refusal::None) return false;
        if (m.kind == Move::Kind::TakeUp && seat == Side::Local) {
            for (int i = m.index; i < st.UpPileCount; ++i) takenByLocal |= BitOf(st.UpPile[i]);
        }
        const rules::Effect e = rules::Apply(st, table, seat, m);
        if (m.kind == Move::Kind::Meld || m.kind == Move::Kind::LayOff) {
            // A meld or lay-off changes its own column only (a meld's is a new one).
            columns.resize(static_cast<std::size_t>(table.ColumnCount()));
            MeldCards& changed = columns[static_cast<std::size_t>(e.column)];
            changed.clear();
            ReadColumn(table, e.column, changed);
        }
        settled = rules::EndsRound(st, seat, m, e);
        if (record) record->moves.emplace_back(seat, m);
        return true;
    };
    bool going = play(Side::Local, first);
    for (int n = 0; going && n < kPlayoutMoves && !settled; ++n) {
        if (stop.load(std::memory_order_relaxed) || std::chrono::steady_clock::now() >= end)
            return std::nullopt;
        if (std::max(st.LocalCount, st.RemoteCount) > kPlayoutHandLimit) break;
        const Side seat = st.OnTurn();
        const View view{st, table, false, seat, seat == Side::Remote ? takenByLocal : 0, &columns};
        const std::optional<Move> m = view.ToDraw() ? ChooseDraw(view) : ChoosePlay(view);
        going = m && play(seat, *m);
    }
    Result r;
    if (settled) {
        const RoundSummary round = rules::RoundResults(st);
        r = {round.local.result, round.remote.result};
        if (record) record->round = round;
    } else {
        r = RoundEstimate(st);
    }
    if (record) record->settled = settled;
    int value = r.local - r.remote;
    if (settled) {
        TableState totals;
        totals.LocalScore = static_cast<Integer>(v.st.LocalScore + r.local);
        totals.RemoteScore = static_cast<Integer>(v.st.RemoteScore + r.remote);
        if (rules::GameIsOver(totals))
            value += totals.LocalScore > totals.RemoteScore ? kGameWon : -kGameWon;
    }
    return value;
}

}  // namespace parlino::bot
