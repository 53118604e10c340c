// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing one card picture into an image: from an SVG deck where there is one, or with our
// own painter. Safe on any thread, given a renderer that thread owns.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

class QSvgRenderer;

namespace parlino::display {

// The SVG element that shows a card code, for example "heart_queen" for the Queen of Hearts.
QString CardElementId(int code);

// Whether the deck holds every picture we need (all 52 faces and the back).
bool CompleteDeck(QSvgRenderer& svg);

// The picture for a picture number (1-52, 56 or 62) at exactly size pixels; svg may be null
// for the built-in pictures.
QImage PaintCardPicture(QSvgRenderer* svg, int number, QSize size);

}  // namespace parlino::display
