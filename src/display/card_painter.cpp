// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/card_painter.h"

#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <algorithm>

#include "game/cards.h"

namespace parlino::display {

namespace {
// Both suit tables are indexed by suit number minus one and must keep the same order: 1 spade, 2
// diamond, 3 club, 4 heart. DrawFace relies on it too when it inks suits 2 and 4 red.
const char* const kSuitElements[] = {"spade", "diamond", "club", "heart"};
const char16_t kSuitSymbols[] = {u'\u2660', u'\u2666', u'\u2663', u'\u2665'};
const char* const kRankTexts[] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};

// The inset is taken off all four sides before the corner radius is worked out as 7% of the
// shorter side: 100x140 with inset 0.5 leaves 99x139 and a radius of 6.93. The pen is centred on
// this path, so the inset must be at least half its width for the line to stay inside the image.
QPainterPath CardOutline(QSize size, double inset) {
    const QRectF r = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(inset, inset, -inset, -inset);
    const double radius = std::min(r.width(), r.height()) * 0.07;
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

void DrawFace(QPainter& p, int number, QSize size) {
    const int suit = GetCardSuit(static_cast<Integer>(number));
    const int value = GetCardValue(static_cast<Integer>(number));
    const QColor ink = suit == 2 || suit == 4 ? QColor(200, 20, 30) : QColor(20, 20, 20);
    p.setPen(QPen(QColor(60, 60, 60), std::max(1.0, size.width() / 90.0)));
    p.setBrush(Qt::white);
    p.drawPath(CardOutline(size, 0.5));

    const QString rank = kRankTexts[value - 1];
    const QString symbol = QString(QChar(kSuitSymbols[suit - 1]));
    const double w = size.width();
    const double h = size.height();
    QFont font = p.font();
    font.setBold(true);
    // The tighter of the two limits wins: at 100x140 they are 22 and 22.4, giving 22 pixels. The
    // floor of 6 keeps tiny pictures from asking for size 0, which Qt refuses.
    font.setPixelSize(std::max(6, static_cast<int>(std::min(w * 0.22, h * 0.16))));
    p.setFont(font);
    p.setPen(ink);
    const QRectF corner(w * 0.05, h * 0.03, w * 0.3, h * 0.3);
    p.drawText(corner, Qt::AlignHCenter | Qt::AlignTop, rank + "\n" + symbol);
    p.save();
    // With the origin moved to the bottom right and turned half round, the same corner rectangle
    // lands in the opposite corner, upside down: at 100x140 its point (5, 4.2) falls on (95,
    // 135.8).
    p.translate(w, h);
    p.rotate(180);
    p.drawText(corner, Qt::AlignHCenter | Qt::AlignTop, rank + "\n" + symbol);
    p.restore();

    QFont big = font;
    big.setPixelSize(std::max(8, static_cast<int>(std::min(w * 0.5, h * 0.36))));
    p.setFont(big);
    // Values 11 to 13 show their letter in the middle; the ace and the number cards show one large
    // suit symbol.
    p.drawText(QRectF(0, 0, w, h), Qt::AlignCenter, value > 10 ? rank : symbol);
}

void DrawBack(QPainter& p, QSize size) {
    const QPainterPath outline = CardOutline(size, 0.5);
    p.setPen(QPen(QColor(60, 60, 60), std::max(1.0, size.width() / 90.0)));
    p.setBrush(Qt::white);
    p.drawPath(outline);
    const double inset = std::max(2.0, size.width() * 0.06);
    const QPainterPath inner = CardOutline(size, inset);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 60, 140));
    p.drawPath(inner);
    // The lattice lines run past the inner panel, and this clip cuts them at its rounded edge. It
    // stays set on the painter, so anything drawn later would be clipped too.
    p.setClipPath(inner);
    p.setPen(QPen(QColor(90, 130, 210), std::max(1.0, size.width() / 60.0)));
    const double step = std::max(4.0, size.width() / 8.0);
    const double span = size.width() + size.height();
    // Each step draws a diagonal and its mirror image. A line starting at d ends at d plus the
    // height, so starts left of the picture are needed to fill its lower left part.
    for (double d = -span; d < span; d += step) {
        p.drawLine(QPointF(d, 0), QPointF(d + size.height(), size.height()));
        p.drawLine(QPointF(d + size.height(), 0), QPointF(d, size.height()));
    }
}

void DrawEmptyStack(QPainter& p, QSize size) {
    const double w = size.width();
    const double h = size.height();
    const double pen = std::max(1.0, w / 40.0);
    p.setPen(QPen(QColor(255, 255, 255, 170), pen, Qt::DashLine));
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawPath(CardOutline(size, pen));
    // A ring in a dashed outline, the customary mark of a place where a pile has run out.
    const double d = std::min(w, h) * 0.45;
    p.setPen(QPen(QColor(255, 255, 255, 150), std::max(1.5, w / 16.0)));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF((w - d) / 2, (h - d) / 2, d, d));
}

// The empty stack is tested first, so it is painted here even when a deck is loaded. Any number
// that is neither it nor the back is taken for a card code and used to index the tables unchecked;
// callers must pass a valid one.
void Draw(QPainter& p, QSvgRenderer* svg, int number, QSize size) {
    if (number == kEmptyStack) {
        DrawEmptyStack(p, size);
    } else if (svg) {
        const QRectF bounds(QPointF(0, 0), QSizeF(size));
        svg->render(&p, number == kCardBack ? QString("back") : CardElementId(number), bounds);
    } else if (number == kCardBack) {
        DrawBack(p, size);
    } else {
        DrawFace(p, number, size);
    }
}

}  // namespace

// Values up to 10 are written as digits, so the ace of spades is "spade_1"; 11 to 13 index the
// court names from 0. Only face codes belong here, as the back has its own element.
QString CardElementId(int code) {
    const int suit = GetCardSuit(static_cast<Integer>(code));
    const int value = GetCardValue(static_cast<Integer>(code));
    static const char* const kCourt[] = {"jack", "queen", "king"};
    const QString rank = value <= 10 ? QString::number(value) : QString(kCourt[value - 11]);
    return QString("%1_%2").arg(kSuitElements[suit - 1], rank);
}

bool CompleteDeck(QSvgRenderer& svg) {
    bool complete = svg.isValid() && svg.elementExists("back");
    for (int code = 1; complete && code <= kNumCards; ++code) {
        complete = svg.elementExists(CardElementId(code));
    }
    return complete;
}

QImage PaintCardPicture(QSvgRenderer* svg, int number, QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, and the area outside the rounded outline is never
    // painted.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    Draw(p, svg, number, size);
    return image;
}

}  // namespace parlino::display
