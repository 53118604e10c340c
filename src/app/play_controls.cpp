// SPDX-License-Identifier: GPL-3.0-or-later
// The player's other ways to play beside the designed clicks: keys for every move, a double
// click to discard, the Show Meldable Cards marks and the Hint.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QSettings>
#include <QShortcut>
#include <algorithm>
#include <array>
#include <memory>

#include "app/form1.h"
#include "app/hints.h"

namespace parlino::app {

namespace {

const char* const kKeyShowMeldable = "help/showMeldable";
inline const QColor kMeldableColour{129, 199, 132};  // a light green, apart from the amber
inline const QColor kHintColour{77, 208, 225};
inline const QColor kCursorColour{255, 255, 255};
inline const QColor kDropColour{240, 98, 146};  // the meld a dragged selection goes on: pink

// A double click on a hand card offers it as the discard; its first click's selection is
// taken back first.
class DoubleClickDiscard : public QObject {
public:
    DoubleClickDiscard(QObject* parent, std::function<void(int)> discard)
        : QObject(parent), discard_(std::move(discard)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonDblClick) return false;
        const auto* image = qobject_cast<display::CardImage*>(watched);
        if (!image || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
        discard_(image->Index());
        return true;
    }

private:
    std::function<void(int)> discard_;
};

}  // namespace

void Form1::BuildPlayControls() {
    meldableRings_ = std::make_unique<RingSet>(kMeldableColour);
    hintRings_ = std::make_unique<RingSet>(kHintColour);
    cursorRing_ = std::make_unique<RingSet>(kCursorColour);

    mnuShowMeldable_ = mnuOptions->addAction("Show Meldable Cards");
    mnuShowMeldable_->setObjectName("mnuShowMeldable");
    mnuShowMeldable_->setCheckable(true);
    mnuShowMeldable_->setChecked(settings_->value(kKeyShowMeldable, false).toBool());
    connect(mnuShowMeldable_, &QAction::triggered, this, [this](bool on) {
        settings_->setValue(kKeyShowMeldable, on);
        PlaceHints();
    });
    QAction* hint = mnuHelp->addAction("Hint");
    hint->setObjectName("mnuHint");
    hint->setShortcut(Qt::Key_H);
    connect(hint, &QAction::triggered, this, [this] { ShowHint(); });

    // The menus' commands.
    mnuServer->setShortcut(QKeySequence("Ctrl+B"));
    mnuClient->setShortcut(QKeySequence("Ctrl+J"));
    mnuComputer->setShortcut(QKeySequence("Ctrl+P"));
    mnuQuit->setShortcut(QKeySequence("Ctrl+Q"));
    mnuShowLog->setShortcut(QKeySequence("Ctrl+L"));
    mnuHowToPlay->setShortcut(QKeySequence::HelpContents);

    // Keys for play; while the chat box has the focus they are its own (Enter sends). A click
    // on the table takes the focus from the chat box, and so does Escape in it.
    client_->setFocusPolicy(Qt::ClickFocus);
    auto* leaveChat = new QShortcut(Qt::Key_Escape, txtSay, nullptr, nullptr, Qt::WidgetShortcut);
    connect(leaveChat, &QShortcut::activated, this, [this] { client_->setFocus(); });
    auto playKeys = std::make_shared<std::vector<QPointer<QShortcut>>>();
    const auto key = [this, playKeys](QKeySequence sequence, std::function<void()> act) {
        auto* shortcut = new QShortcut(sequence, this);
        connect(shortcut, &QShortcut::activated, this, act);
        playKeys->emplace_back(shortcut);
    };
    key(Qt::Key_Left, [this] { MoveCursor(-1); });
    key(Qt::Key_Right, [this] { MoveCursor(+1); });
    key(Qt::Key_Space, [this] {
        if (cursor_ >= 0) Command([&] { game_.imgLocal_MouseDown(cursor_, 1); });
    });
    key(Qt::Key_Return, [this] { Command([&] { game_.frTable_Click(); }); });
    key(Qt::Key_Enter, [this] { Command([&] { game_.frTable_Click(); }); });
    key(Qt::Key_D, [this] {
        if (cursor_ >= 0) Command([&] { game_.imgLocal_MouseDown(cursor_, 2); });
    });
    key(Qt::Key_S, [this] { Command([&] { game_.imgStack_Click(); }); });
    key(Qt::Key_U, [this] {
        const int top = game_.State().UpPileCount - 1;
        if (top >= 0) Command([&] { game_.imgUpPile_Click(top); });
    });

    // Touches nothing but the keys and the box: focus moves while the window is destroyed.
    const auto chatHasFocus = [playKeys, chat = QPointer<QLineEdit>(txtSay)](QWidget*,
                                                                             QWidget* now) {
        for (const QPointer<QShortcut>& k : *playKeys) {
            if (k) k->setEnabled(!chat || now != chat.data());
        }
    };
    connect(qApp, &QApplication::focusChanged, txtSay, chatHasFocus);
    chatHasFocus(nullptr, QApplication::focusWidget());

    auto* doubleClick = new DoubleClickDiscard(this, [this](int index) {
        const TableState& st = game_.State();
        // Only when a discard may be offered; otherwise the first click has said why not.
        if (st.MyTurn == 0 || st.HasDrawn == 0 || game_.RoundSettled()) return;
        if (index < 0 || index >= st.LocalCount) return;
        Command([&] {
            game_.imgLocal_MouseDown(index, 1);
            game_.imgLocal_MouseDown(index, 2);
        });
    });
    for (display::CardImage* image : view_->Local()) image->installEventFilter(doubleClick);
    BuildHandDrag();
}

// Let go over the table, the selection goes where a click there would send it.
void Form1::BuildHandDrag() {
    // One ring around the whole meld the selection would go on.
    dropMark_ = new CardMark(frTable, kDropColour);
    dropMark_->setObjectName("dropMark");
    dropMark_->hide();
    const auto ringColumn = [this](const DropTarget& target) {
        QRegion cards;
        const display::CardImage* one = nullptr;
        for (const display::CardImage* image : view_->Meld()) {
            if (target.kind != DropTarget::Kind::Meld ||
                image->Index() / kMeldRows != target.column || image->isHidden() ||
                image->Picture().Empty())
                continue;
            cards += image->geometry();
            one = image;
        }
        if (one) {
            dropMark_->RingAround(cards, MarkWidth(*one));
        } else {
            dropMark_->hide();
        }
    };
    HandDrag::Hooks hooks;
    hooks.selected = [this](int slot) {
        return slot >= 0 && slot < game_.State().LocalCount && game_.LocalSelection()[slot] != 0;
    };
    hooks.press = [this](int slot) { Command([&] { game_.imgLocal_MouseDown(slot, 1); }); };
    hooks.hand = [this]() -> const std::vector<display::CardImage*>& { return view_->Local(); };
    hooks.targetAt = [this](QPoint global) {
        return DropTargetAt(*frTable, view_->Meld(), global);
    };
    hooks.hover = ringColumn;
    hooks.drop = [this](const DropTarget& target) {
        if (target.kind == DropTarget::Kind::Meld) {
            Command([&] { game_.imgMeld_Click(target.column * kMeldRows); });
        } else {
            Command([&] { game_.frTable_Click(); });
        }
    };
    // Over the whole window, the panels beside the table included.
    handDrag_ = new HandDrag(this, *deck_, std::move(hooks));
    for (display::CardImage* image : view_->Local()) handDrag_->Watch(image);
}

void Form1::MoveCursor(int step) {
    const int n = game_.State().LocalCount;
    if (n <= 0) return;
    cursor_ = cursor_ < 0 ? (step > 0 ? 0 : n - 1) : std::clamp(cursor_ + step, 0, n - 1);
    PlaceHints();
}

void Form1::ShowHint() {
    const std::optional<bot::Move> move = HintMove(game_);
    hintCards_.clear();
    if (!move) {
        Log("No hint now: it is not your move.", {});
        PlaceHints();
        return;
    }
    const TableState& st = game_.State();
    if (move->kind == bot::Move::Kind::Meld || move->kind == bot::Move::Kind::LayOff) {
        // The hinted cards are selected, so one click (or Enter) lays them down.
        Command([&] {
            game_.RefreshHands('L');
            for (int i = 0; i < st.LocalCount; ++i) {
                const Integer c = st.LocalHand[i];
                if (std::find(move->cards.begin(), move->cards.end(), c) != move->cards.end()) {
                    game_.imgLocal_MouseDown(i, 1);
                }
            }
        });
    }
    if (move->kind == bot::Move::Kind::TakeUp && move->index >= 0) {
        hintCards_.push_back(st.UpPile[move->index]);
    }
    if (move->kind == bot::Move::Kind::Discard || move->kind == bot::Move::Kind::LayOff) {
        hintCards_ = move->cards;
    }
    Log(QString::fromStdString(HintWords(*move, game_)), {});
    hintPosition_ = {st.GamesPlayed, st.HasDrawn, st.LocalCount, st.UpPileCount};
    PlaceHints();
}

void Form1::PlaceHints() {
    if (!meldableRings_) return;
    const TableState& st = game_.State();
    // A hint holds for the position it was given in.
    const std::array<Integer, 4> position{st.GamesPlayed, st.HasDrawn, st.LocalCount,
                                          st.UpPileCount};
    if (position != hintPosition_) hintCards_.clear();
    std::vector<const display::CardImage*> meldable;
    std::vector<const display::CardImage*> hinted;
    const std::vector<Integer> canGo =
        mnuShowMeldable_->isChecked() ? MeldableNow(game_) : std::vector<Integer>{};
    const auto holds = [](const std::vector<Integer>& cards, Integer c) {
        return c != 0 && std::find(cards.begin(), cards.end(), c) != cards.end();
    };
    for (int i = 0; i < st.LocalCount && i < static_cast<int>(view_->Local().size()); ++i) {
        const display::CardImage* image = view_->Local()[static_cast<std::size_t>(i)];
        if (holds(hintCards_, st.LocalHand[i])) {
            hinted.push_back(image);
        } else if (holds(canGo, st.LocalHand[i])) {
            meldable.push_back(image);
        }
    }
    for (int i = 0; i < st.UpPileCount && i < static_cast<int>(view_->UpPile().size()); ++i) {
        if (holds(hintCards_, st.UpPile[i]))
            hinted.push_back(view_->UpPile()[static_cast<std::size_t>(i)]);
    }
    meldableRings_->Place(meldable);
    hintRings_->Place(hinted);
    if (cursor_ >= st.LocalCount) cursor_ = st.LocalCount - 1;
    std::vector<const display::CardImage*> cursor;
    if (cursor_ >= 0) cursor.push_back(view_->Local()[static_cast<std::size_t>(cursor_)]);
    cursorRing_->Place(cursor);
}

}  // namespace parlino::app
