// SPDX-License-Identifier: GPL-3.0-or-later
// The score board, and the end of a round and of a game.
#include "game/cards.h"
#include "game/game.h"
#include "game/rules.h"
#include "game/texts.h"

namespace parlino {

// The melded points are added up from the score sheet on each call, while the two scores are the
// totals kept in the state, so points laid this round reach those totals only when the round is
// settled. Float stays empty when neither side floats.
ScoreBoard Game::CurrentScoreBoard() const {
    const rules::Melded m = rules::MeldedPoints(st_);
    ScoreBoard b;
    b.Scores = text::kYourMelded + std::to_string(m.local) + text::kOpponentMelded +
               std::to_string(m.remote);
    b.TotGamesPlayed = text::kGamesPlayed + std::to_string(st_.GamesPlayed - 1);
    b.LocalScore = text::kYourScore + std::to_string(st_.LocalScore);
    b.RemoteScore = text::kOpponentScore + std::to_string(st_.RemoteScore);
    if (st_.LocalFloating && st_.RemoteFloating) {
        b.Float = text::kBothFloating;
    } else if (st_.LocalFloating) {
        b.Float = text::kYouFloat;
    } else if (st_.RemoteFloating) {
        b.Float = text::kOpponentFloats;
    }
    return b;
}

void Game::RefreshScoreBoard() {
    Guard("RefreshScoreBoard", [&] { screen_.ShowScores(CurrentScoreBoard()); });
}

void Game::CheckEndOfGame() {
    Guard("CheckEndOfGame", [&] {
        if (rules::RoundCanGoOn(st_)) return;
        // A true answer leaves everything as it was: no score is added and no result shown by this
        // call.
        if (FairHoldsSettle()) return;

        st_.RoundSettled = kTrue;
        RoundSummary r = rules::RoundResults(st_);
        st_.LocalScore = Add(st_.LocalScore, r.local.result);
        st_.RemoteScore = Add(st_.RemoteScore, r.remote.result);
        // RoundResults leaves the totals blank, so they are filled in here, after the additions
        // and before OnRoundSettled hands the summary on.
        r.local.total = st_.LocalScore;
        r.remote.total = st_.RemoteScore;
        RefreshScoreBoard();
        screen_.ShowResult(r.local.result > r.remote.result   ? text::kYouWonRound
                           : r.local.result < r.remote.result ? text::kOpponentWonRound
                                                              : text::kTiedRound);
        screen_.OnRoundSettled(r);

        // Equal totals never end a game, so a false `won` can only mean a loss.
        if (rules::GameIsOver(st_)) {
            const bool won = st_.LocalScore > st_.RemoteScore;
            screen_.ShowResult(won ? text::kWonGame : text::kLostGame);
            screen_.OnGameOver({won, st_.LocalScore, st_.RemoteScore});
            // Cleared only after the result calls above have used the totals, and before the
            // server shuffles.
            st_.GamesPlayed = 0;
            st_.LocalScore = 0;
            st_.RemoteScore = 0;
        }
        if (st_.Role == kServer) ShuffleStack();
    });
}

}  // namespace parlino
