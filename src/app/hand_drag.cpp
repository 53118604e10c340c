// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/hand_drag.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <algorithm>

#include "game/table_state.h"

namespace parlino::app {

using display::CardImage;

// Turns presses, moves and releases on the watched hand cards into either a plain click or a drag
// of the whole selection. The event filter remembers the pressed slot, starts the drag once the
// pointer has gone far enough, and from then on Follow moves the picture and reports the target
// under it. Finish looks up the final target, and Reset brings everything back to idle before the
// drop is reported. The selection and the table are reached only through the hooks, while the
// function below works out a target from the meld images' places on the table.
DropTarget DropTargetAt(const display::Frame& table, const std::vector<CardImage*>& meldImages,
                        QPoint global) {
    const QPoint inTable = table.mapFromGlobal(global);
    if (!table.isVisible() || !table.rect().contains(inTable)) return {};
    // A column's place is the whole of the cards it shows, overlaps and all.
    std::vector<QRect> columns;
    for (const CardImage* image : meldImages) {
        if (image->isHidden() || image->Picture().Empty()) continue;
        const auto column = static_cast<std::size_t>(image->Index() / kMeldRows);
        // Columns skipped by the resize keep a null rectangle, which contains no point and so is
        // never hit.
        if (columns.size() <= column) columns.resize(column + 1);
        const QRect at(image->mapTo(&table, QPoint(0, 0)), image->size());
        // Uniting with a null rectangle gives the other one, so the first card of a column needs
        // no special case.
        columns[column] = columns[column].united(at);
    }
    // Where two columns' rectangles overlap, the lower column wins.
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (columns[c].contains(inTable)) return {DropTarget::Kind::Meld, static_cast<int>(c)};
    }
    return {DropTarget::Kind::Table, -1};
}

HandDrag::HandDrag(QWidget* pictureParent, const display::Deck& deck, Hooks hooks)
    : QObject(pictureParent), deck_(deck), hooks_(std::move(hooks)) {
    picture_ = new QLabel(pictureParent);
    picture_->setObjectName("dragPicture");
    // Without this the picture under the pointer would take the mouse events itself.
    picture_->setAttribute(Qt::WA_TransparentForMouseEvents);
    picture_->hide();
}

HandDrag::~HandDrag() {
    // The override cursor belongs to the whole application and would outlast this object if it
    // went away in mid-drag.
    if (cursorSet_) QApplication::restoreOverrideCursor();
}

void HandDrag::Watch(CardImage* image) {
    image->installEventFilter(this);
}

namespace {

// Escape, wherever the focus is, while a drag lasts.
class EscapeKey : public QObject {
public:
    EscapeKey(QObject* parent, std::function<void()> pressed)
        : QObject(parent), pressed_(std::move(pressed)) {
        // Installed on the application, the filter sees key presses for whichever widget has the
        // focus.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress ||
            static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
            return false;
        pressed_();
        // The key is consumed, so the Escape that ends a drag does nothing else in the window.
        return true;
    }

private:
    std::function<void()> pressed_;
};

}  // namespace

bool HandDrag::eventFilter(QObject* watched, QEvent* event) {
    const auto* image = qobject_cast<CardImage*>(watched);
    if (!image) return false;
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (dragging_) {
                // Another button while dragging: the drag is given up.
                Finish(mouse->globalPosition().toPoint(), false);
                return true;
            }
            // Another button while a press is held back: that press was a click after all.
            const int heldSlot = heldBack_ ? slot_ : -1;
            Reset();
            if (heldSlot >= 0) hooks_.press(heldSlot);
            if (mouse->button() != Qt::LeftButton) return false;
            slot_ = image->Index();
            pressedAt_ = mouse->globalPosition().toPoint();
            // A press would unselect a selected card: it waits to be seen a click.
            heldBack_ = hooks_.selected(slot_);
            // True keeps the press from the card. For an unselected card it goes through, and the
            // card may become selected by it, which the move below asks about again.
            return heldBack_;
        }
        case QEvent::MouseMove: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (slot_ < 0 || !(mouse->buttons() & Qt::LeftButton)) return false;
            const QPoint global = mouse->globalPosition().toPoint();
            if (!dragging_) {
                // Across and down are added up: 6 and 5 pixels make 11, enough for a drag distance
                // of 10. Until then a held-back press keeps its moves from the card too.
                if ((global - pressedAt_).manhattanLength() < QApplication::startDragDistance())
                    return heldBack_;
                if (!hooks_.selected(slot_)) return false;
                Start();
            }
            // The move that starts the drag also places the picture and reports the first target.
            Follow(global);
            return true;
        }
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton || slot_ < 0) return false;
            if (dragging_) {
                Finish(mouse->globalPosition().toPoint(), true);
                return true;
            }
            const int slot = slot_;
            const bool heldBack = heldBack_;
            // State is cleared before the hook runs, so the click is handled with no press
            // pending. The release itself still goes on to the card.
            Reset();
            if (heldBack) hooks_.press(slot);
            return false;
        }
        default:
            return false;
    }
}

void HandDrag::Start() {
    dragging_ = true;
    // The press has become a drag and must no longer be passed on as a click.
    heldBack_ = false;
    const std::vector<CardImage*>& hand = hooks_.hand();
    std::vector<const CardImage*> cards;
    for (const CardImage* image : hand) {
        if (!image->isHidden() && !image->Picture().Empty() && hooks_.selected(image->Index()))
            cards.push_back(image);
    }
    const CardImage* pressed = hand.at(static_cast<std::size_t>(slot_));
    const QSize card = pressed->size();
    // The cards fanned as in the hand, each showing a third of the one beneath it.
    const int step = std::max(1, card.width() / 3);
    const int count = static_cast<int>(cards.size());
    // The top card shows whole and each other adds one step: three cards 90 wide have a step of 30
    // and make 90 + 60 = 150.
    const QSize whole(card.width() + step * (count - 1), card.height());
    const qreal ratio = picture_->devicePixelRatioF();
    const auto canvas = [&] {
        // Sized in device pixels but painted in logical ones: 150 wide at a ratio of 2 gives 300
        // pixels, so the cards stay sharp.
        QPixmap pixmap(whole * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        return pixmap;
    };
    QPixmap fan = canvas();
    {
        QPainter p(&fan);
        for (int i = 0; i < count; ++i) {
            const QRectF at(i * step, 0, card.width(), card.height());
            deck_.Draw(p, at, cards[static_cast<std::size_t>(i)]->Picture().Number,
                       display::PixelSize(*pressed));
        }
    }
    // The fan as a whole lets the table show through a little, each card covering the next.
    QPixmap pixmap = canvas();
    {
        QPainter p(&pixmap);
        p.setOpacity(0.9);
        p.drawPixmap(0, 0, fan);
    }
    const auto place = std::find(cards.begin(), cards.end(), pressed);
    const int ordinal = place == cards.end() ? 0 : static_cast<int>(place - cards.begin());
    // The pointer keeps its hold on the pressed card: 10 pixels into the second card of the fan,
    // with a step of 30, becomes 40 in the picture.
    hotSpot_ = pressed->mapFromGlobal(pressedAt_) + QPoint(ordinal * step, 0);
    picture_->setPixmap(pixmap);
    picture_->resize(whole);
    picture_->raise();
    picture_->show();
    QApplication::setOverrideCursor(Qt::ClosedHandCursor);
    cursorSet_ = true;
    escape_ = new EscapeKey(this, [this] { Finish({}, false); });
}

void HandDrag::Follow(QPoint global) {
    picture_->move(picture_->parentWidget()->mapFromGlobal(global) - hotSpot_);
    const DropTarget target = hooks_.targetAt(global);
    // Changes the cursor Start pushed instead of pushing another, so one restore in Reset is
    // enough.
    QApplication::changeOverrideCursor(
        target.kind == DropTarget::Kind::None ? Qt::ForbiddenCursor : Qt::ClosedHandCursor);
    hooks_.hover(target);
}

void HandDrag::Finish(QPoint global, bool drop) {
    // A drag given up has the target None, so it resets without calling the drop hook. With a real
    // drop, the hover is cleared first and the drop follows.
    const DropTarget target = drop ? hooks_.targetAt(global) : DropTarget{};
    Reset();
    if (target.kind != DropTarget::Kind::None) hooks_.drop(target);
}

void HandDrag::Reset() {
    if (dragging_) {
        // Not deleted at once: Escape may be what brought the drag to its end.
        if (escape_) {
            qApp->removeEventFilter(escape_);
            escape_->deleteLater();
        }
        escape_ = nullptr;
        picture_->hide();
        picture_->clear();
        hooks_.hover({});
    }
    // The flag pairs each restore with the one push in Start, so Reset can also run when no drag
    // took place.
    if (cursorSet_) QApplication::restoreOverrideCursor();
    cursorSet_ = false;
    dragging_ = false;
    heldBack_ = false;
    slot_ = -1;
}

}  // namespace parlino::app
