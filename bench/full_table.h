// SPDX-License-Identifier: GPL-3.0-or-later
// For the window benchmarks: every card out at once, 12 in each hand, 12 on the up pile and
// four melds of four, drawn.
#pragma once

#include "app/form1.h"

namespace parlino::bench {

inline void DealEverything(app::Form1& form) {
    Game& game = form.game();
    TableState& st = game.MutableState();
    Integer code = 1;
    st.LocalCount = st.RemoteCount = st.UpPileCount = 12;
    for (int i = 0; i < 12; ++i) st.LocalHand[i] = code++;
    for (int i = 0; i < 12; ++i) st.RemoteHand[i] = code++;
    for (int i = 0; i < 12; ++i) st.UpPile[i] = code++;
    for (int m = 0; m < 4; ++m) {
        const int column = game.CreateMeldColumn();
        for (int r = 0; r < 4; ++r) game.MutableMelds().Tag(column * 13 + r) = code++;
    }
    game.RefreshHands('B');
    game.RefreshUpPile();
    form.RefreshMelds();
}

}  // namespace parlino::bench
