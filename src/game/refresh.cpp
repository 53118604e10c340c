// SPDX-License-Identifier: GPL-3.0-or-later
// The redraw requests: the core updates what it owns (the selection, the status line) and
// asks the Screen to draw the rest from the state.
#include "game/game.h"
#include "game/texts.h"

namespace parlino {

void Game::RefreshHands(char which) {
    Guard("RefreshHands", [&] {
        if (which == 'L' || which == 'B') selection_.Fill(0);
        screen_.RefreshHands(which);
        StatusLine status;
        if (st_.MyTurn != 0) {
            status.Caption = st_.HasDrawn == 0 ? text::kStatusDraw : text::kStatusDiscard;
            status.Colour = kColourRed;
            status.FontScale = 2;
        } else {
            status.Caption = st_.HasDrawn == 0 ? text::kWaitingToDraw : text::kWaitingToDiscard;
            status.Colour = kColourBlue;
            status.FontScale = 1;
        }
        screen_.ShowStatus(status);
    });
}

void Game::RefreshUpPile() {
    Guard("RefreshUpPile", [&] { screen_.RefreshUpPile(); });
}

bool Game::CheckMeld(Integer card) {
    bool meldable = false;
    Guard("CheckMeld", [&] { meldable = parlino::CheckMeld(st_, melds_, card); });
    return meldable;
}

void Game::AfterResize() {
    Event("Form_Resize", [&] {
        RefreshHands('B');
        RefreshUpPile();
        if (st_.Role == kNotConnected) {
            // While the server waits for its client, say so rather than "Not Connected".
            screen_.ShowStatus({listening_ ? waitingCaption_ : st_.Role, kColourBlack, 0});
        }
    });
}

}  // namespace parlino
