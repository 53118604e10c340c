// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as the game's Screen: the boxes, the pause, the redraws, and the typed
// outcomes that feed the game log, the summaries and the marks on the table.
#include <QApplication>
#include <QClipboard>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include "app/box_keys.h"
#include "app/box_title.h"
#include "app/form1.h"
#include "game/melds.h"
#include "game/seen_by.h"

namespace parlino::app {

namespace {

// The lowest byte is red, the next green and the third blue, so 255 gives pure red and 0xff0000
// pure blue.
QColor FromColourValue(int value) {
    return QColor(value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff);
}

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// The widget's font is copied, changed and set again because QWidget hands it out read-only. Bold
// is switched on whatever it was before.
void SetPoints(QWidget* w, double points) {
    QFont f = w->font();
    f.setPointSizeF(points);
    f.setBold(true);
    w->setFont(f);
}

// The pause's timer. Meanwhile the table is busy: no click, key or menu of the player's
// reaches the window, as under a box.
class BusyTable : public QTimer {
public:
    using QTimer::QTimer;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut:
            case QEvent::Wheel:
            case QEvent::ContextMenu:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
                return true;
            default:
                return QTimer::eventFilter(watched, event);
        }
    }
};

}  // namespace

std::optional<Reply> Form1::Ask(const Request& request) {
    const int id = request.id;
    const auto answer = [this, id](Reply reply) { Command([&] { game_.Answered(id, reply); }); };
    switch (request.kind) {
        case Request::Kind::Box: {
            LogRefusal(request.text);
            const std::optional<int> now = OpenBox(request.text, request.buttons, request.title,
                                                   request.icon, [answer](int a) {
                                                       answer({a, {}});
                                                   });
            if (now) return Reply{*now, {}};
            return std::nullopt;
        }
        case Request::Kind::Input:
            return OpenInputBox(request, [answer](const std::string& typed) {
                answer({kAnswerOk, typed});
            });
        case Request::Kind::Pause:
            return StartPause(request.milliseconds, [answer] { answer({}); });
        case Request::Kind::PlayAgain:
            return AskPlayAgain([answer](int a) { answer({a, {}}); });
    }
    return ReadyReply(request);
}

std::optional<int> Form1::OpenBox(const std::string& text, Buttons buttons,
                                  const std::string& title, Icon icon,
                                  const std::function<void(int)>& done) {
    if (options_.msgBox) return options_.msgBox(text, buttons, title, icon);
    auto* box = new QMessageBox(this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(BoxTitle(title));
    box->setTextFormat(Qt::PlainText);
    box->setText(Q(text).replace("\r\n", "\n"));
    switch (icon) {
        case Icon::Critical:
            box->setIcon(QMessageBox::Critical);
            break;
        case Icon::Exclamation:
            box->setIcon(QMessageBox::Warning);
            break;
        case Icon::None:
            box->setIcon(QMessageBox::NoIcon);
            break;
    }
    if (buttons == Buttons::YesNo) {
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box->setDefaultButton(QMessageBox::Yes);
    } else {
        box->setStandardButtons(QMessageBox::Ok);
        box->setDefaultButton(QMessageBox::Ok);
    }
    FitTitle(*box);
    auto* quiet = new BoxKeyQuietTime(box);
    quiet->setParent(box);
    // Modal to the whole program, as before, but no loop of its own: the answer comes back
    // through the signal once the player has clicked.
    box->setWindowModality(Qt::ApplicationModal);
    connect(box, &QMessageBox::finished, this, [box, buttons, done] {
        const bool yes = box->standardButton(box->clickedButton()) == QMessageBox::Yes;
        if (!done) return;
        if (buttons == Buttons::Ok) {
            done(kAnswerOk);
        } else {
            done(yes ? kAnswerYes : kAnswerNo);
        }
    });
    box->show();
    return std::nullopt;
}

std::optional<Reply> Form1::OpenInputBox(const Request& request,
                                         const std::function<void(const std::string&)>& done) {
    if (options_.inputBox) {
        return Reply{kAnswerOk,
                     options_.inputBox(request.text, request.title, request.defaultText)};
    }
    auto* dialog = new QInputDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(BoxTitle(request.title));
    dialog->setLabelText(Q(request.text));
    dialog->setInputMode(QInputDialog::TextInput);
    dialog->setTextValue(Q(request.defaultText));
    FitTitle(*dialog);
    // A pasted megabyte is cut before the box lays it out; what is left is still longer than
    // any address, so the game refuses it in words.
    if (auto* edit = dialog->findChild<QLineEdit*>()) edit->setMaxLength(kMaxTypedLine);
    dialog->setWindowModality(Qt::ApplicationModal);
    connect(dialog, &QInputDialog::finished, this, [dialog, done](int result) {
        done(result == QDialog::Accepted ? dialog->textValue().toStdString() : std::string());
    });
    dialog->show();
    return std::nullopt;
}

std::optional<Reply> Form1::StartPause(int milliseconds, const std::function<void()>& done) {
    // A pause of no length is over at once.
    if (milliseconds <= 0) return Reply{};
    repaint();
    // The player sees that the table is busy: the game takes no command until it is over.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    auto* timer = new BusyTable(this);
    timer->setSingleShot(true);
    qApp->installEventFilter(timer);
    // The busy cursor goes with the timer, also when the window goes first.
    connect(timer, &QObject::destroyed, [] { QApplication::restoreOverrideCursor(); });
    connect(timer, &QTimer::timeout, this, [timer, done] {
        timer->deleteLater();
        done();
    });
    timer->start(milliseconds);
    return std::nullopt;
}

// The code the host asks for: the private table goes on once it is typed.
std::optional<std::string> Form1::AskForCode() {
    const Request ask = Request::InputBox(
        "The host asks for the invitation code it gave you:", "Invitation code", "");
    const std::optional<Reply> now =
        OpenInputBox(ask, [table = options_.privateTable](const std::string& code) {
            if (table) table->CodeGiven(code);
        });
    if (now) return now->typed;
    return std::nullopt;
}

// What the player at this window sees of the table: never the opponent's unseen cards.
TableState Form1::Seen() const {
    return rules::SeenBy(game_.State(), Side::Local);
}

void Form1::RefreshHands(char which) {
    view_->RefreshHands(which, Seen(), game_.LocalSelection());
    PlaceMarks();
    UpdateSendEnabled();
}

void Form1::RefreshUpPile() {
    view_->RefreshUpPile(Seen());
    PlaceMarks();
}

void Form1::RefreshMelds() {
    view_->RefreshMelds(game_.Melds());
    // A table cleared for the deal leaves nothing of the last round to mark.
    if (game_.Melds().ColumnCount() == 0) marks_->Clear();
    PlaceMarks();
}

void Form1::RefreshMeldColumn(int column) {
    view_->RefreshMeldColumn(game_.Melds(), column);
    PlaceMarks();
}

void Form1::ShowScores(const ScoreBoard& board) {
    lblScores->setText(Q(board.Scores));
    lblTotGamesPlayed->setText(Q(board.TotGamesPlayed));
    lblLocalScore->setText(Q(board.LocalScore));
    lblRemoteScore->setText(Q(board.RemoteScore));
    lblFloat->setText(Q(board.Float));
    NoticeDeal();
}

void Form1::ShowStatus(const StatusLine& status) {
    lblStatus->setText(Q(status.Caption));
    // A negative colour leaves the present one alone, while 0 is a real colour, black.
    if (status.Colour >= 0) {
        QPalette p = lblStatus->palette();
        p.setColor(QPalette::WindowText, FromColourValue(status.Colour));
        lblStatus->setPalette(p);
    }
    // The scale applies to a fixed base size, not to the present font, so repeated calls don't add
    // up. Zero or less keeps the size as it is.
    if (status.FontScale > 0) SetPoints(lblStatus, status.FontScale * kStatusBasePoints);
    UpdateSendEnabled();
}

void Form1::SetStackPicture(int picture) {
    // The index has to be set first, since the deck is then asked for the picture of the card
    // chosen here.
    deck_->SetCardIndex(picture);
    imgStack->SetPicture(deck_->Picture());
}

void Form1::SetCardsLeft(const std::string& caption) {
    lblCardsleft->setText(Q(caption));
}

void Form1::SetUpPileBorder(int slot, int style) {
    view_->SetUpPileBorder(slot, style);
}

void Form1::SetLocalBorder(int slot, int style) {
    view_->SetLocalBorder(slot, style);
}

// Enabling the menus also stands for being idle. The empty address list then hides the router's
// line as well, because the panel shows that line only together with addresses.
void Form1::SetConnectMenusEnabled(bool enabled) {
    mnuServer->setEnabled(enabled);
    mnuClient->setEnabled(enabled);
    mnuComputer->setEnabled(enabled);
    // Idle again: no address to give out any more.
    if (enabled) Panel().ShowAddresses({});
    UpdateSendEnabled();
    if (enabled) CheckConnecting();
}

void Form1::ShowResult(const std::string& text) {
    dialog_->Announce(Q(text));
}

void Form1::AddChatLine(const std::string& line) {
    rtbConvo->AddChatLine(Q(line));
}

void Form1::SetClipboard(const std::string& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(Q(text));
}

void Form1::Unload() {
    // Set before close(), so that whatever the closing sets off already finds the flag raised. The
    // end handler comes last, when the window has been dealt with.
    unloading_ = true;
    portForwarding_->Close();
    dialog_->hide();
    close();
    options_.end(0);
}

// Unlike Unload, this hides the window instead of closing it, so no close event is sent.
void Form1::EndProgram() {
    unloading_ = true;
    dialog_->hide();
    hide();
    options_.end(0);
}

// --- typed outcomes

void Form1::OnMove(const MoveEvent& move) {
    // Stays empty unless the move names a column on the table. MoveWords reads it only for a
    // lay-off, and an empty list there comes out as the plain word "meld".
    std::vector<Integer> column;
    if (move.column >= 0 && move.column < game_.Melds().ColumnCount()) {
        column = ColumnCards(game_.Melds(), move.column);
    }
    const std::string words = MoveWords(move, column, game_.Melds().Owner(move.column));
    Log(Q(words),
        move.side == Side::Remote ? GameLogPanel::Tone::Opponent : GameLogPanel::Tone::Plain);
    if (move.side == Side::Remote) {
        // The marks show the opponent's latest turn: its draw starts a new one.
        if (move.kind == MoveEvent::Kind::Draw || move.kind == MoveEvent::Kind::Take) {
            marks_->Clear();
        }
        // Added after the clearing, so the draw that starts a turn is itself kept. After a take, a
        // meld and a discard all three moves have been added, and they stay through the local
        // player's turn.
        marks_->Add(move);
    }
    PlaceMarks();
}

void Form1::OnRoundSettled(const RoundSummary& round) {
    tally_.Add(round);
    NoteRound(round);
    Panel().ShowRound(round);
    Panel().ShowTally(Q(tally_.Words()));
    Log(Q(RoundWords(round)), GameLogPanel::Tone::Result);
}

void Form1::OnGameOver(const GameResult& result) {
    portForwarding_->Close();
    tally_.Add(result);
    NoteGame(result);
    Panel().ShowGame(result);
    Panel().ShowTally(Q(tally_.Words()));
    Log(Q(GameWords(result)), GameLogPanel::Tone::Result);
}

// The two texts go in with one arg call, which fills both places in a single pass. A "%3" inside
// the procedure's name is therefore not mistaken for a placeholder.
void Form1::OnErrorReported(const ErrorReport& report) {
    Log(QString("Error %1 in %2: %3")
            .arg(report.number)
            .arg(Q(report.procedure), Q(report.description)),
        GameLogPanel::Tone::Result);
}

void Form1::OnPeerGone() {
    portForwarding_->Close();
    Log("Your opponent has left the game.", GameLogPanel::Tone::Result);
}

void Form1::OnPeerBodyRefused(const RefusedBody& refused) {
    // After the first, which has its box, the refusals are only counted here.
    const QString count =
        refused.count > 1 ? QString(" (refused move %1 of this game)").arg(refused.count) : "";
    Log(QString("Refused from your opponent (%1): %2%3")
            .arg(Q(refused.reason), Q(refused.body), count),
        GameLogPanel::Tone::Result);
}

void Form1::OnPeerCutOff(int refused) {
    portForwarding_->Close();
    Log(QString("Ended the connection after %1 refused moves from your opponent.").arg(refused),
        GameLogPanel::Tone::Result);
}

void Form1::OnSilentPeerLeft() {
    if (computerHosted_) {
        QTimer::singleShot(0, this, [this] { ComputerGone(); });
        return;
    }
    Log("A connection closed without a word; waiting for the next client.",
        GameLogPanel::Tone::Plain);
}

void Form1::PlaceMarks() {
    marks_->Place(*view_, Seen(), game_.Melds());
    PlaceHints();
}

}  // namespace parlino::app
