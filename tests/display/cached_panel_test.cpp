// SPDX-License-Identifier: GPL-3.0-or-later
// The text box panel copied from the pixmap cache: every pixel as the style draws it, for
// each size, state and palette in turn through one style (a copy kept for one look must not
// stand in for another), and drawn by the style only once for a look seen before.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <memory>
#include <vector>

#include "display/cached_panel_style.h"

namespace parlino::display {
namespace {

// The application's style, counting the panels it is asked to draw.
class CountingStyle : public QProxyStyle {
public:
    CountingStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_PanelLineEdit) ++panels;
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
    mutable int panels = 0;
};

// A palette's cache key changes with every change made to it: a look keeps one palette,
// as a text box does from one paint to the next.
QPalette WithBase(const QColor& base) {
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Base, base);
    return palette;
}

struct Look {
    QSize size;
    QStyle::State state;
    int lineWidth;
    QPalette palette = QApplication::palette();
};

QStyleOptionFrame Option(const Look& look, QPoint at) {
    QStyleOptionFrame option;
    option.rect = QRect(at, look.size);
    option.state = look.state;
    option.lineWidth = look.lineWidth;
    option.palette = look.palette;
    return option;
}

// The panel drawn by style at (7, 5) of an image filled with the window colour, as a text
// box is drawn over its parent.
QImage Drawn(const QStyle& style, const Look& look) {
    QImage image(look.size + QSize(14, 10), QImage::Format_ARGB32_Premultiplied);
    image.fill(QApplication::palette().color(QPalette::Window));
    QPainter p(&image);
    const QStyleOptionFrame option = Option(look, {7, 5});
    style.drawPrimitive(QStyle::PE_PanelLineEdit, &option, &p);
    return image;
}

TEST(CachedPanel, EachLookIsCopiedPixelForPixelAsTheStyleDrawsIt) {
    const QStyle::State on = QStyle::State_Enabled | QStyle::State_Active;
    const std::vector<Look> looks = {
        {{400, 70}, on, 1},
        {{400, 70}, on | QStyle::State_HasFocus, 1},
        {{400, 70}, QStyle::State_Active, 1},
        {{400, 70}, on, 0},
        {{400, 70}, on, 1, WithBase(QColor(255, 250, 200))},
        {{120, 24}, on, 1},
        {{120, 24}, on | QStyle::State_HasFocus, 1},
    };
    std::unique_ptr<QStyle> plain(QStyleFactory::create(QApplication::style()->name()));
    CachedPanelStyle cached;
    // Twice round: the second time every look comes from the cache.
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < looks.size(); ++i) {
            EXPECT_EQ(Drawn(cached, looks[i]), Drawn(*plain, looks[i]))
                << "look " << i << ", round " << round;
        }
    }
    // The looks do differ, so a copy that stood in for another would have been seen.
    EXPECT_NE(Drawn(*plain, looks[0]), Drawn(*plain, looks[1]));
    EXPECT_NE(Drawn(*plain, looks[0]), Drawn(*plain, looks[4]));
}

TEST(CachedPanel, ALookSeenBeforeIsNotDrawnAgain) {
    CachedPanelStyle cached;
    auto* counting = new CountingStyle;
    cached.setBaseStyle(counting);
    const Look look{{333, 44}, QStyle::State_Enabled | QStyle::State_Active, 1};
    for (int i = 0; i < 3; ++i) Drawn(cached, look);
    EXPECT_EQ(counting->panels, 1);
    Drawn(cached, {{334, 44}, look.state, 1, look.palette});
    EXPECT_EQ(counting->panels, 2);
    Drawn(cached, {look.size, look.state, 1, WithBase(Qt::yellow)});
    EXPECT_EQ(counting->panels, 3);
}

TEST(CachedPanel, AScaledPainterGetsTheStylesOwnDrawing) {
    CachedPanelStyle cached;
    auto* counting = new CountingStyle;
    cached.setBaseStyle(counting);
    const Look look{{200, 30}, QStyle::State_Enabled, 1};
    QImage image(600, 120, QImage::Format_ARGB32_Premultiplied);
    for (int i = 0; i < 2; ++i) {
        QPainter p(&image);
        p.scale(2, 2);
        const QStyleOptionFrame option = Option(look, {0, 0});
        cached.drawPrimitive(QStyle::PE_PanelLineEdit, &option, &p);
    }
    EXPECT_EQ(counting->panels, 2);
}

}  // namespace
}  // namespace parlino::display
