// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/table_marks.h"

#include <QPainter>
#include <QRegion>
#include <algorithm>

namespace parlino::app {

using display::CardImage;

namespace {

// 0 stands for no card, so an empty slot never matches, whatever the list holds.
bool Holds(const std::vector<Integer>& cards, int card) {
    return card != 0 && std::find(cards.begin(), cards.end(), card) != cards.end();
}

// The part of the image that no card stacked above it covers, in the image's own pixels.
QRegion InView(const CardImage* image) {
    const QRect own = image->geometry();
    QRegion region(own);
    // Qt keeps sibling widgets in stacking order, lowest first, so only cards that come after the
    // image in this list can cover it.
    const QObjectList& siblings = image->parentWidget()->children();
    bool above = false;
    for (const QObject* o : siblings) {
        if (o == image) {
            above = true;
            continue;
        }
        const auto* card = qobject_cast<const CardImage*>(o);
        // A blank slot (the rest of a meld column) is shown but covers nothing.
        if (above && card && !card->isHidden() && card->TagValue() != 0 &&
            card->geometry().intersects(own)) {
            region -= QRegion(card->geometry());
        }
    }
    // For a card at x 100 with the next one over it from x 115, the strip from 100 to 114 is left,
    // returned as 0 to 14.
    return region.translated(-own.topLeft());
}

}  // namespace

CardMark::CardMark(QWidget* parent, QColor colour) : QWidget(parent), colour_(colour) {
    // Clicks and drags pass through to the card beneath the mark.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setObjectName("cardMark");
}

void CardMark::paintEvent(QPaintEvent*) {
    // The mask is the ring; everything inside it is the mark's colour.
    QPainter p(this);
    p.fillRect(rect(), colour_);
}

void CardMark::Ring(const CardImage& image) {
    // InView answers in the image's own pixels and RingAround expects the frame's, hence the shift
    // by the image's position.
    RingAround(InView(&image).translated(image.pos()), MarkWidth(image));
}

void CardMark::RingAround(const QRegion& inFrame, int width) {
    // The ring lies around the cards' part in view, outside their faces: every pixel of the
    // cards themselves (their corner index above all) stays as it is.
    const QRect box = inFrame.boundingRect().adjusted(-width, -width, width, width);
    setGeometry(box);
    // A mask is given in the widget's own coordinates, so the corner of the box is taken off
    // again.
    setMask(MarkRing(inFrame, width).translated(-box.topLeft()));
    show();
    raise();
}

int MarkWidth(const CardImage& image) {
    // Adding 12 rounds the division by 24 to the nearest pixel: a card 72 wide gets 84 / 24 = 3.
    // One 20 wide would get 1 and is raised to 2.
    return std::max(2, (image.width() + 12) / 24);
}

QRegion MarkRing(const QRegion& inView, int width) {
    QRegion grown;
    // Each rectangle of the region grows by itself, so the ring follows the outline of a partly
    // covered card, not its bounding box. The parts that grow over a neighbouring rectangle go
    // when inView is subtracted.
    for (const QRect& r : inView) grown += r.adjusted(-width, -width, width, width);
    return grown - inView;
}

// Reuses the marks of earlier calls. Each frame has its own pool, because a mark must be a sibling
// of the image it rings; a new mark is made only when the pool runs out.
void RingSet::Place(const std::vector<const CardImage*>& images) {
    QMap<QWidget*, std::size_t> used;
    shown_ = 0;
    for (const CardImage* image : images) {
        if (!image || image->isHidden()) continue;
        QWidget* frame = image->parentWidget();
        auto& pool = pool_[frame];
        std::size_t& n = used[frame];
        while (n < pool.size() && pool[n].isNull()) pool.erase(pool.begin() + static_cast<long>(n));
        if (n == pool.size()) pool.emplace_back(new CardMark(frame, colour_));
        pool[n++]->Ring(*image);
        ++shown_;
    }
    for (auto [frame, pool] : pool_.asKeyValueRange()) {
        // A frame with no image this time yields 0 here, so all its marks are hidden.
        for (std::size_t k = used.value(frame); k < pool.size(); ++k) {
            if (!pool[k].isNull()) pool[k]->hide();
        }
    }
}

// Forgets the cards only. Rings already on screen stay until the next Place.
void TableMarks::Clear() {
    taken_.clear();
    laid_.clear();
    discard_ = 0;
}

void TableMarks::Add(const MoveEvent& move) {
    switch (move.kind) {
        case MoveEvent::Kind::Draw:
            break;
        case MoveEvent::Kind::Take:
            taken_.insert(taken_.end(), move.cards.begin(), move.cards.end());
            break;
        case MoveEvent::Kind::Meld:
        case MoveEvent::Kind::LayOff:
            laid_.insert(laid_.end(), move.cards.begin(), move.cards.end());
            break;
        case MoveEvent::Kind::Discard:
            // An event without cards leaves the earlier discard marked.
            if (!move.cards.empty()) discard_ = move.cards.front();
            break;
    }
}

// Hands out the frame's next free mark. It relies on Place having set the counts in used_ back to
// 0; marks deleted with their frame are dropped from the pool on the way.
CardMark* TableMarks::NextMark(QWidget* frame) {
    auto& pool = pool_[frame];
    std::size_t& used = used_[frame];
    while (used < pool.size() && pool[used].isNull()) pool.erase(pool.begin() + used);
    if (used == pool.size()) pool.emplace_back(new CardMark(frame));
    return pool[used++];
}

void TableMarks::Mark(const CardImage* image) {
    if (!image || image->isHidden()) return;
    NextMark(image->parentWidget())->Ring(*image);
    marked_.push_back(image);
}

// Redraws every mark from the cards remembered by Add. The order matters: counts are reset, rings
// handed out, surplus rings hidden, stripes placed, and last the rings raised over the stripes.
void TableMarks::Place(const display::TableView& view, const TableState& st,
                       const MeldTable& melds) {
    for (auto it = used_.begin(); it != used_.end(); ++it) it.value() = 0;
    marked_.clear();

    // The index must stay below both the count in the state and the number of images in the view.
    for (int i = 0; i < st.RemoteCount && i < static_cast<int>(view.Remote().size()); ++i) {
        if (Holds(taken_, st.RemoteHand[i])) Mark(view.Remote()[static_cast<std::size_t>(i)]);
    }
    for (int i = 0; i < st.UpPileCount && i < static_cast<int>(view.UpPile().size()); ++i) {
        const int card = st.UpPile[i];
        // discard_ is 0 while there is no discard, so without the first test empty slots would
        // match it.
        if (card != 0 && card == discard_) {
            Mark(view.UpPile()[static_cast<std::size_t>(i)]);
        }
    }
    // The marked cards of one column, one under the other, share one ring: no line of it
    // crosses the strip of a card in view.
    const int images = std::min<int>(melds.ImageCount(), static_cast<int>(view.Meld().size()));
    // Column c owns the kMeldRows slots from c * kMeldRows on; the last block may be cut short by
    // the images at hand.
    for (int first = 0; first < images; first += kMeldRows) {
        QRegion together;
        int width = 0;
        QWidget* frame = nullptr;
        for (int i = first; i < first + kMeldRows && i < images; ++i) {
            const CardImage* image = view.Meld()[static_cast<std::size_t>(i)];
            if (!Holds(laid_, melds.Tag(i)) || image->isHidden()) continue;
            // Regions are joined in the frame's coordinates, which takes the images of one column
            // to share a parent.
            together += InView(image).translated(image->pos());
            width = std::max(width, MarkWidth(*image));
            frame = image->parentWidget();
            marked_.push_back(image);
        }
        // frame is still null when the column holds no marked card in view.
        if (frame) NextMark(frame)->RingAround(together, width);
    }
    for (auto [frame, pool] : pool_.asKeyValueRange()) {
        for (std::size_t k = used_[frame]; k < pool.size(); ++k) {
            if (!pool[k].isNull()) pool[k]->hide();
        }
    }

    // One stripe in the gap left of each column, as tall as the column's cards.
    stripes_.clear();
    const int columns = melds.ColumnCount();
    for (int c = 0; c < columns; ++c) {
        const auto first = static_cast<std::size_t>(c * kMeldRows);
        if (first >= view.Meld().size()) break;
        const CardImage* top = view.Meld()[first];
        if (top->isHidden()) continue;
        QRect span = top->geometry();
        for (std::size_t r = first; r < first + kMeldRows && r < view.Meld().size(); ++r) {
            const CardImage* image = view.Meld()[r];
            // Blank slots are passed over, so the stripe ends level with the column's lowest card.
            if (melds.Tag(static_cast<long>(r)) != 0) span = span.united(image->geometry());
        }
        const int gap = std::max(3, top->width() / 10);
        const int width = std::max(3, gap * 6 / 10);
        if (stripePool_.size() <= static_cast<std::size_t>(c) ||
            stripePool_[static_cast<std::size_t>(c)].isNull()) {
            // Stripes are found by column number, so growing the pool may leave null entries for
            // columns passed over; the test above fills them when needed.
            if (stripePool_.size() <= static_cast<std::size_t>(c)) stripePool_.resize(c + 1);
            auto* stripe = new QWidget(top->parentWidget());
            stripe->setObjectName("meldOwner");
            stripe->setAutoFillBackground(true);
            stripePool_[static_cast<std::size_t>(c)] = stripe;
        }
        QWidget* stripe = stripePool_[static_cast<std::size_t>(c)];
        const Side side = melds.Owner(c);
        const QColor colour = side == Side::Local ? kOwnMeldColour : kRemoteMeldColour;
        // Set only when it changes: a palette set goes through every widget it touches.
        if (stripe->palette().color(QPalette::Window) != colour) {
            QPalette p = stripe->palette();
            p.setColor(QPalette::Window, colour);
            stripe->setPalette(p);
        }
        stripe->setToolTip(side == Side::Local ? "Laid by you" : "Laid by your opponent");
        // For a card 70 wide, gap is 7 and width 4: the stripe starts 3 + 2 + 1 = 6 pixels left of
        // the column and leaves 2 pixels free before the card.
        stripe->setGeometry(span.left() - gap / 2 - width / 2 - 1, span.top(), width,
                            span.height());
        stripe->show();
        stripe->raise();
        stripes_.push_back({stripe, c, side});
    }
    // Stripes beyond the present number of columns are hidden, not deleted, and serve again when
    // columns return.
    for (std::size_t k = static_cast<std::size_t>(columns); k < stripePool_.size(); ++k) {
        if (!stripePool_[k].isNull()) stripePool_[k]->hide();
    }
    // A ring is never cut by a stripe beside it.
    for (auto [frame, pool] : pool_.asKeyValueRange()) {
        for (std::size_t k = 0; k < used_[frame] && k < pool.size(); ++k) {
            if (!pool[k].isNull()) pool[k]->raise();
        }
    }
}

}  // namespace parlino::app
