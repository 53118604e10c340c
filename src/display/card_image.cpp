// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/card_image.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionGroupBox>
#include <algorithm>
#include <cmath>

namespace parlino::display {

int ButtonNumber(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton:
            return 1;
        case Qt::RightButton:
            return 2;
        case Qt::MiddleButton:
            return 4;
        default:
            return 0;
    }
}

QSize PixelSize(const QWidget& widget) {
    const qreal ratio = widget.devicePixelRatioF();
    return {static_cast<int>(std::lround(widget.width() * ratio)),
            static_cast<int>(std::lround(widget.height() * ratio))};
}

CardImage::CardImage(const Deck& deck, int index, QWidget* parent)
    : QWidget(parent), deck_(deck), index_(index) {
    // Without a picture the image draws nothing, so whatever lies behind it shows through.
    setAttribute(Qt::WA_NoSystemBackground);
    SkipPaintWhenBlank();
    // An image shows no text: a font of its own, complete in every property, takes in no
    // change of its frame's or the window's font (which a resize makes), so those changes
    // stop here instead of being applied and announced to every card.
    QFont own = font();
    own.setResolveMask(QFont::AllPropertiesResolved);
    setFont(own);
    // A picture shown scaled for want of its own size is replaced as soon as that arrives.
    connect(&deck_, &Deck::Arrived, this, [this](int number, QSize size) {
        if (number == picture_.Number && size == PixelSize(*this)) update();
    });
}

void CardImage::SetPicture(CardPicture picture) {
    if (picture == picture_) return;
    picture_ = picture;
    setAttribute(Qt::WA_OpaquePaintEvent, opaqueWanted_ && !picture_.Empty());
    SkipPaintWhenBlank();
    update();
}

void CardImage::SkipPaintWhenBlank() {
    // An image with nothing to draw (a blank slot of a meld column, which still takes
    // clicks) is left out of every paint: Qt then neither sends it paint events nor works
    // out the regions it covers. Turned on again, updates repaint it.
    const bool blank = picture_.Empty() && borderStyle_ == 0;
    // The image's own setting, whatever its frame's is for the moment.
    if (blank != testAttribute(Qt::WA_ForceUpdatesDisabled)) setUpdatesEnabled(!blank);
}

void CardImage::SetOpaque(bool opaque) {
    opaqueWanted_ = opaque;
    const bool now = opaqueWanted_ && !picture_.Empty();
    if (now != Opaque()) setAttribute(Qt::WA_OpaquePaintEvent, now);
}

void MarkOpaque(const std::vector<CardImage*>& row) {
    // The rectangles of the shown images so far, each looked at once.
    std::vector<QRect> below;
    below.reserve(row.size());
    for (CardImage* image : row) {
        if (image->isHidden()) continue;
        const QRect here = image->geometry();
        // The nearest first: in a fanned row that is the one it lies on.
        const bool covers = std::any_of(below.rbegin(), below.rend(),
                                        [&here](const QRect& r) { return r.intersects(here); });
        image->SetOpaque(!covers);
        below.push_back(here);
    }
}

void CardImage::SetBorderStyle(int style) {
    if (style == borderStyle_) return;
    borderStyle_ = style;
    SkipPaintWhenBlank();
    update();
}

void CardImage::paintEvent(QPaintEvent*) {
    if (picture_.Empty() && borderStyle_ == 0) return;
    QPainter p(this);
    if (Opaque() && parentWidget()) {
        p.fillRect(rect(), parentWidget()->palette().color(QPalette::Window));
    }
    if (!picture_.Empty()) deck_.Draw(p, QRectF(rect()), picture_.Number, PixelSize(*this));
    if (borderStyle_ == 1) {
        // A one-pixel line would vanish against the card's own outline; the frame is drawn
        // in the highlight colour with a light wash so that a card that shows only its left
        // quarter is still seen to be marked.
        const QColor highlight = palette().color(QPalette::Highlight);
        QColor wash = highlight;
        wash.setAlpha(60);
        p.fillRect(rect(), wash);
        p.setPen(QPen(highlight, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

void CardImage::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
    const int button = ButtonNumber(event->button());
    if (button != 0) emit MouseDown(index_, button);
}

void CardImage::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    const bool click =
        pressed_ && event->button() == Qt::LeftButton && rect().contains(event->pos());
    pressed_ = false;
    if (click) emit Click(index_);
}

Frame::Frame(const QString& caption, QWidget* parent) : QGroupBox(caption, parent) {}

void Frame::paintEvent(QPaintEvent*) {
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const QRect frame =
        style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, this);
    const QRect label =
        style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
    QPainter p(this);
    // A grey line half seen through and a faint shade inside it, blended here with the
    // box's own background (felt or the window's grey) so that both are drawn opaque; the
    // corners are left out, as a rounded box's are.
    const QColor back = palette().color(QPalette::Window);
    const auto blend = [&back](QColor over, int alpha) {
        const auto mix = [alpha](int b, int o) { return (b * (255 - alpha) + o * alpha) / 255; };
        return QColor(mix(back.red(), over.red()), mix(back.green(), over.green()),
                      mix(back.blue(), over.blue()));
    };
    const QRect outer(QPoint(frame.left() + 1, std::max(frame.top(), label.bottom() + 2)),
                      frame.bottomRight());
    // Each side a rectangle one pixel thick: the raster engine fills those in place, where a
    // drawn line goes through its stroker.
    const auto outline = [&p](const QRect& r, const QColor& colour) {
        p.fillRect(r.left() + 1, r.top(), r.width() - 2, 1, colour);
        p.fillRect(r.left() + 1, r.bottom(), r.width() - 2, 1, colour);
        p.fillRect(r.left(), r.top() + 1, 1, r.height() - 2, colour);
        p.fillRect(r.right(), r.top() + 1, 1, r.height() - 2, colour);
    };
    outline(outer, blend(QColor(114, 114, 114), 48));
    outline(outer.adjusted(1, 1, -1, -1), blend(Qt::black, 10));
    style()->drawItemText(&p, label, Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic, palette(),
                          isEnabled(), title(), QPalette::WindowText);
}

void Frame::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void Frame::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    const bool click =
        pressed_ && event->button() == Qt::LeftButton && rect().contains(event->pos());
    pressed_ = false;
    if (click) emit Click();
}

}  // namespace parlino::display
