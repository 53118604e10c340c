// SPDX-License-Identifier: GPL-3.0-or-later
// A text box's panel (its fill and rounded frame) drawn once per size, state and palette into
// a picture kept in the pixmap cache, and copied from there on every later paint, as the
// style already does for its buttons. Drawn straight, a frame as tall as the chat box is
// cut into enough spans that Qt's raster engine hands them to its thread pool and waits for
// the threads on every repaint: that wait, not the drawing, was most of a table repaint.
#pragma once

#include <QProxyStyle>

class QWidget;

namespace parlino::display {

class CachedPanelStyle : public QProxyStyle {
public:
    CachedPanelStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

// Gives the text box the cached panel; the style belongs to the box.
void CachePanel(QWidget* textBox);

}  // namespace parlino::display
