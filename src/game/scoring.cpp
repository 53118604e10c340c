// The score board, and the end of a round and of a game.
#include "game/cards.h"
#include "game/game.h"

namespace parlino {

namespace {
struct Melded {
    int local = 0;
    int remote = 0;
};

Melded MeldedScores(const TableState& st) {
    Melded m;
    for (int code = 1; code <= 52; ++code) {
        const Integer p = st.MeldPoints[code];
        if (p > 0) m.local += p;
        if (p < 0) m.remote -= p;
    }
    return m;
}

int HandPoints(const CardArray& hand, Integer count) {
    int sum = 0;
    for (int i = 0; i < count; ++i) sum += HandValue(hand[i]);
    return sum;
}
}  // namespace

ScoreBoard Game::CurrentScoreBoard() const {
    const Melded m = MeldedScores(st_);
    ScoreBoard b;
    b.Scores = "Your Melded Score: " + std::to_string(m.local) +
               "     Opponent's Melded Score: " + std::to_string(m.remote);
    b.TotGamesPlayed = "Total Games Played: " + std::to_string(st_.GamesPlayed - 1);
    b.LocalScore = "Your Score: " + std::to_string(st_.LocalScore);
    b.RemoteScore = "Your Opponent's Score: " + std::to_string(st_.RemoteScore);
    if (st_.LocalFloating && st_.RemoteFloating) {
        b.Float = "Both Floating";
    } else if (st_.LocalFloating) {
        b.Float = "You Are Floating";
    } else if (st_.RemoteFloating) {
        b.Float = "Your Opponent is Floating";
    }
    return b;
}

void Game::RefreshScoreBoard() {
    Guard("RefreshScoreBoard", [&] { screen_.ShowScores(CurrentScoreBoard()); });
}

void Game::CheckEndOfGame() {
    Guard("CheckEndOfGame", [&] {
        const bool localIn = st_.LocalCount > 0 || st_.LocalFloating != 0;
        const bool remoteIn = st_.RemoteCount > 0 || st_.RemoteFloating != 0;
        if (localIn && remoteIn && st_.StackCount > 0) return;

        roundSettled_ = true;
        const Melded m = MeldedScores(st_);
        const int localInHand = HandPoints(st_.LocalHand, st_.LocalCount);
        const int remoteInHand = HandPoints(st_.RemoteHand, st_.RemoteCount);
        const int local = m.local - localInHand;
        const int remote = m.remote - remoteInHand;
        st_.LocalScore = Add(st_.LocalScore, local);
        st_.RemoteScore = Add(st_.RemoteScore, remote);
        RefreshScoreBoard();
        const char* who = local > remote   ? "You won"
                          : local < remote ? "Your opponent won"
                                           : "You tied";
        screen_.ShowResult(std::string(who) + " that round");
        screen_.OnRoundSettled({{m.local, localInHand, local, st_.LocalScore},
                                {m.remote, remoteInHand, remote, st_.RemoteScore}});

        const bool over =
            (st_.LocalScore >= 500 || st_.RemoteScore >= 500) && st_.LocalScore != st_.RemoteScore;
        if (over) {
            const bool won = st_.LocalScore > st_.RemoteScore;
            screen_.ShowResult(won ? "You Won the Game!" : "You Lost the Game!");
            screen_.OnGameOver({won, st_.LocalScore, st_.RemoteScore});
            st_.GamesPlayed = 0;
            st_.LocalScore = 0;
            st_.RemoteScore = 0;
        }
        if (st_.Role == kServer) ShuffleStack();
    });
}

}  // namespace parlino
