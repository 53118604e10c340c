// SPDX-License-Identifier: GPL-3.0-or-later
#include "resume/public_state.h"

#include "game/oracle.h"

namespace parlino::resume {

namespace {

void Put(secure::Bytes& out, long value) {
    const auto v = static_cast<std::uint32_t>(value);
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back((v >> shift) & 0xff);
}

}  // namespace

secure::Bytes PublicState(const TableState& st, const MeldTable& melds, bool host) {
    const Side hostSeat = host ? Side::Local : Side::Remote;
    const Side seats[2] = {hostSeat, Other(hostSeat)};
    secure::Bytes out;
    Put(out, st.GamesPlayed);
    Put(out, st.RoundSettled);
    Put(out, st.StackCount);
    // A settled round's cards count in the scores; the host clears the table just before it
    // sends the next deal, so the cards on it are not part of where either side stands.
    if (st.RoundSettled == 0) {
        Put(out, st.UpPileCount);
        for (int i = 0; i < st.UpPileCount && i < static_cast<int>(CardArray::size()); ++i)
            Put(out, st.UpPile[i]);
        Put(out, melds.ImageCount());
        for (const Integer tag : melds.Tags) Put(out, tag);
        for (int column = 0; column < melds.ColumnCount(); ++column)
            Put(out, melds.Owner(column) == hostSeat ? 0 : 1);
    }
    const rules::Phase phase = rules::PhaseOf(st);
    Put(out, static_cast<long>(phase.step));
    Put(out, phase.step == rules::Phase::Step::NoRound ? 2 : phase.seat == hostSeat ? 0 : 1);
    for (const Side seat : seats) {
        Put(out, seat == Side::Local ? st.LocalScore : st.RemoteScore);
        Put(out, st.Count(seat));
        Put(out, st.Floating(seat));
        // The card taken from the up pile is seen by both.
        Put(out, st.MustMeld(seat));
        Put(out, st.NoDiscard(seat));
    }
    return out;
}

}  // namespace parlino::resume
