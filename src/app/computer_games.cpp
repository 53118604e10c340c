// SPDX-License-Identifier: GPL-3.0-or-later
// Against the computer, a new game without quitting: File > New Game drops the game in play
// and starts a fresh computer opponent at the level now chosen; File > Resign counts the game
// in play as lost first.
#include <QAction>
#include <QMenu>
#include <QTimer>

#include "app/form1.h"

namespace parlino::app {

void Form1::BuildComputerGames() {
    mnuFile->addSeparator();
    mnuNewGame_ = mnuFile->addAction("New Game");
    mnuNewGame_->setObjectName("mnuNewGame");
    mnuNewGame_->setShortcut(QKeySequence::New);
    mnuNewGame_->setToolTip("A new game against the computer at the level chosen in Options");
    connect(mnuNewGame_, &QAction::triggered, this, [this] { NewComputerGame(false); });
    mnuResign_ = mnuFile->addAction("Resign");
    mnuResign_->setObjectName("mnuResign");
    connect(mnuResign_, &QAction::triggered, this, [this] { NewComputerGame(true); });
    // Only against the computer, once its game is on.
    connect(mnuFile, &QMenu::aboutToShow, this, [this] {
        const bool playing = !computerLevel_.isEmpty() && game_.State().Role == kServer;
        mnuNewGame_->setEnabled(playing);
        mnuResign_->setEnabled(playing && game_.State().GamesPlayed > 0);
    });
    // The menu says when a change of level or pace applies.
    const QList<QAction*> options = mnuOptions->actions();
    const qsizetype speed = options.indexOf(mnuComputerSpeed->menuAction());
    auto* note = new QAction("Level and speed apply to the next game (File > New Game)", this);
    note->setObjectName("mnuComputerNote");
    note->setEnabled(false);
    mnuOptions->insertAction(options.value(speed + 1), note);
}

// The computer opponent left (it ended or failed): the player may play a new game at once
// instead of the window closing.
std::optional<Reply> Form1::AskPlayAgain(const std::function<void(int)>& done) {
    if (computerLevel_.isEmpty() || unloading_) return Reply{kAnswerNo, {}};
    const auto after = [this](int answer) {
        if (answer != kAnswerYes) return;
        sheet_->Abandon();
        // Once the game has forgotten the old connection, a fresh opponent is started.
        QTimer::singleShot(0, this, [this] { StartFreshComputer(); });
    };
    const std::optional<int> now = OpenBox("Play again against the computer?", Buttons::YesNo,
                                           "Parlino", Icon::None, [after, done](int answer) {
                                               after(answer);
                                               done(answer);
                                           });
    if (!now) return std::nullopt;
    after(*now);
    return Reply{*now, {}};
}

// The game has forgotten its client: the old opponent goes, and a fresh one takes its seat
// over a socket pair of its own, as the first did.
void Form1::StartFreshComputer() {
    computer_.reset();
    computerHosted_ = false;
    Command([&] { game_.StopListening(); });
    marks_->Clear();
    deals_ = DealNotice{};
    PlaceMarks();
    Log("A new game against the computer.", {});
    mnuComputer_Click();
}

void Form1::NewComputerGame(bool resign) {
    if (computerLevel_.isEmpty() || game_.State().Role != kServer) return;
    const TableState& st = game_.State();
    if (resign && st.GamesPlayed > 0) {
        const GameResult lost{false, static_cast<int>(st.LocalScore),
                              static_cast<int>(st.RemoteScore)};
        Log(QString("You resigned the game at %1 to %2.")
                .arg(lost.localTotal)
                .arg(lost.remoteTotal),
            GameLogPanel::Tone::Result);
        OnGameOver(lost);
    } else {
        sheet_->Abandon();
    }
    // The old opponent's connection goes first, so its end is no opponent leaving the game.
    Command([&] { game_.NewGameWithNextClient(); });
    StartFreshComputer();
}

}  // namespace parlino::app
