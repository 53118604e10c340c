// SPDX-License-Identifier: GPL-3.0-or-later
// Marks drawn over the table: an amber ring around every card of the opponent's latest turn
// (the cards it took, laid down or laid off, and its discard) until its next turn begins,
// and a stripe beside each meld column in the colour of the side that laid it. The marks
// follow the cards, not the image slots, so a marked card that moves on loses its mark.
#pragma once

#include <QColor>
#include <QMap>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <vector>

#include "display/card_image.h"
#include "display/table_view.h"
#include "game/outcomes.h"
#include "game/table_state.h"

namespace parlino::app {

inline const QColor kMarkColour{255, 193, 7};          // the opponent's last turn
inline const QColor kOwnMeldColour{240, 240, 240};     // a column you laid
inline const QColor kRemoteMeldColour{100, 181, 246};  // a column your opponent laid

// The width of the ring that marks a card, in pixels: a thin line at any card size.
int MarkWidth(const display::CardImage& image);
// A ring of the given width around a region (a card's part in view), outside it.
QRegion MarkRing(const QRegion& inView, int width);

// A ring around one card image, outside the part of the card that is in view.
class CardMark : public QWidget {
    Q_OBJECT
public:
    explicit CardMark(QWidget* parent, QColor colour = kMarkColour);
    // Rings the part in view of the image, which must be a sibling of the mark.
    void Ring(const display::CardImage& image);
    // Rings a region of the frame (cards' parts in view) with a ring of the given width.
    void RingAround(const QRegion& inFrame, int width);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_;
};

// Rings of one colour around any cards, each ring over the image's own frame.
class RingSet {
public:
    explicit RingSet(QColor colour) : colour_(colour) {}
    void Place(const std::vector<const display::CardImage*>& images);
    std::size_t Shown() const { return shown_; }

private:
    QColor colour_;
    QMap<QWidget*, std::vector<QPointer<CardMark>>> pool_;
    std::size_t shown_ = 0;
};

class TableMarks {
public:
    void Clear();
    // Takes in one of the opponent's moves.
    void Add(const MoveEvent& move);
    // Puts the marks over the images that show the marked cards now.
    void Place(const display::TableView& view, const TableState& st, const MeldTable& melds);

    // The images that carry a mark, and the stripes with the side each stands for.
    const std::vector<const display::CardImage*>& Marked() const { return marked_; }
    struct Stripe {
        QWidget* widget;
        int column;
        Side side;
    };
    const std::vector<Stripe>& Stripes() const { return stripes_; }

private:
    CardMark* NextMark(QWidget* frame);
    void Mark(const display::CardImage* image);

    std::vector<Integer> taken_;
    std::vector<Integer> laid_;
    Integer discard_ = 0;
    QMap<QWidget*, std::vector<QPointer<CardMark>>> pool_;
    QMap<QWidget*, std::size_t> used_;
    std::vector<QPointer<QWidget>> stripePool_;
    std::vector<const display::CardImage*> marked_;
    std::vector<Stripe> stripes_;
};

}  // namespace parlino::app
