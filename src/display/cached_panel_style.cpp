// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/cached_panel_style.h"

#include <QPainter>
#include <QPixmapCache>
#include <QStyleOption>
#include <QWidget>
#include <cmath>

namespace parlino::display {

namespace {
// Everything the panel's look depends on: its size, the states the style looks at, the
// palette and the group of its colours in use, the frame's width, the direction and the
// pixel ratio.
QString PanelKey(const QStyleOption& option, qreal ratio) {
    constexpr QStyle::State kLooked = QStyle::State_Enabled | QStyle::State_HasFocus |
                                      QStyle::State_Active | QStyle::State_MouseOver |
                                      QStyle::State_ReadOnly | QStyle::State_Sunken |
                                      QStyle::State_Raised;
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(&option);
    return QStringLiteral("parlino-panel-%1x%2-%3-%4-%5-%6-%7-%8")
        .arg(option.rect.width())
        .arg(option.rect.height())
        .arg(static_cast<uint>(option.state & kLooked))
        .arg(option.palette.cacheKey())
        .arg(static_cast<int>(option.palette.currentColorGroup()))
        .arg(frame ? frame->lineWidth : -1)
        .arg(static_cast<int>(option.direction))
        .arg(ratio);
}
}  // namespace

// The base is a style of the application's kind of its own, as QProxyStyle makes it.
CachedPanelStyle::CachedPanelStyle() = default;

void CachedPanelStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                     QPainter* painter, const QWidget* widget) const {
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // Only a plain copy reproduces the drawing exactly: under a transformation (a scaled or
    // rotated painter) the panel is drawn as the style draws it.
    if (element != PE_PanelLineEdit || !option || option->rect.isEmpty() ||
        painter->transform().type() > QTransform::TxTranslate) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const QString key = PanelKey(*option, ratio);
    QPixmap panel;
    if (!QPixmapCache::find(key, &panel)) {
        const QSize pixels(static_cast<int>(std::ceil(option->rect.width() * ratio)),
                           static_cast<int>(std::ceil(option->rect.height() * ratio)));
        panel = QPixmap(pixels);
        panel.setDevicePixelRatio(ratio);
        panel.fill(Qt::transparent);
        QPainter into(&panel);
        QStyleOption* moved = nullptr;
        QStyleOptionFrame frame;
        QStyleOption plain;
        if (const auto* f = qstyleoption_cast<const QStyleOptionFrame*>(option)) {
            frame = *f;
            moved = &frame;
        } else {
            plain = *option;
            moved = &plain;
        }
        moved->rect.moveTo(0, 0);
        QProxyStyle::drawPrimitive(element, moved, &into, widget);
        into.end();
        QPixmapCache::insert(key, panel);
    }
    painter->drawPixmap(option->rect.topLeft(), panel);
}

void CachePanel(QWidget* textBox) {
    auto* style = new CachedPanelStyle;
    style->setParent(textBox);
    textBox->setStyle(style);
}

}  // namespace parlino::display
