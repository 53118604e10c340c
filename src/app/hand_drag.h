// SPDX-License-Identifier: GPL-3.0-or-later
// Dragging the selected cards of the hand onto the table. Pressed on a selected card (or on
// one the press selects) and moved further than the system's drag distance, the selection
// follows the pointer as a picture of its cards; let go over the table it is laid down as a
// new meld, over a meld it is laid off there, and anywhere else (or after Escape) nothing
// happens. A press on a
// selected card that does not move is the click it always was: it is passed on when the
// button comes up, so the card is unselected as before.
#pragma once

#include <QLabel>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <functional>
#include <vector>

#include "display/card_deck.h"
#include "display/card_image.h"

namespace parlino::app {

// Where a selection let go at a point lands.
struct DropTarget {
    enum class Kind { None, Table, Meld };
    Kind kind = Kind::None;
    int column = -1;  // the meld's column, for Kind::Meld
    bool operator==(const DropTarget&) const = default;
};

// The place under a point given in global coordinates: a meld column where the point is
// over the cards it shows, the table elsewhere inside the table's frame, else none.
DropTarget DropTargetAt(const display::Frame& table,
                        const std::vector<display::CardImage*>& meldImages, QPoint global);

class HandDrag : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        // Whether the hand card in this slot is selected now.
        std::function<bool(int slot)> selected;
        // The left press a click on the slot makes, held back until the button comes up.
        std::function<void(int slot)> press;
        // The hand's images, in slot order.
        std::function<const std::vector<display::CardImage*>&()> hand;
        std::function<DropTarget(QPoint global)> targetAt;
        // Over this target now (Kind::None when the drag ends or is over nothing).
        std::function<void(const DropTarget&)> hover;
        std::function<void(const DropTarget&)> drop;
    };

    HandDrag(QWidget* pictureParent, const display::Deck& deck, Hooks hooks);
    ~HandDrag() override;

    // Watches the presses on a hand card.
    void Watch(display::CardImage* image);
    bool Dragging() const { return dragging_; }
    // The picture of the dragged cards under the pointer.
    const QLabel& Picture() const { return *picture_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Start();
    void Follow(QPoint global);
    void Finish(QPoint global, bool drop);
    void Reset();

    const display::Deck& deck_;
    Hooks hooks_;
    QPointer<QLabel> picture_;
    QObject* escape_ = nullptr;  // watches for Escape while dragging
    int slot_ = -1;              // the slot the left button went down on
    bool heldBack_ = false;      // that press waits for the button to come up
    bool dragging_ = false;
    bool cursorSet_ = false;
    QPoint pressedAt_;  // global
    QPoint hotSpot_;    // the pointer's place in the picture
};

}  // namespace parlino::app
