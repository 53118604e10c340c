// SPDX-License-Identifier: GPL-3.0-or-later
// The marks of the opponent's last turn hide nothing: a marked card's every pixel is the
// unmarked card's, and the ring around the part of it in view is closed on all four sides.
#include <gtest/gtest.h>

#include <QImage>

#include "window_fixture.h"

namespace parlino::testing {
namespace {

using Kind = MoveEvent::Kind;

constexpr Integer kTenSpades = 10, kTenDiamonds = 23, kTenClubs = 36;
constexpr Integer kSevenDiamonds = 20, kEightDiamonds = 21, kNineDiamonds = 22;
constexpr Integer kJackDiamonds = 24, kTenHearts = 49;

class MarkedCards : public WindowTest {
protected:
    void SetUp() override {
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        ASSERT_TRUE(SetClientSize(form, {1366, 700}));
    }
    void Column(std::initializer_list<Integer> cards, Side side) { AddColumn(melds, cards, side); }
    // The image's frame as it is painted now, in the frame's pixels.
    static QImage Shot(const display::CardImage& card) {
        QWidget* frame = card.parentWidget();
        return frame->grab().toImage().scaled(frame->size()).convertToFormat(QImage::Format_RGB32);
    }
};

bool IsMarkColour(QRgb pixel) {
    return QColor(pixel) == app::kMarkColour;
}

TEST_F(MarkedCards, AMarkedTenKeepsEveryPixelAndIsRingedOnAllSides) {
    // A Ten discarded on top of the up pile, and a Ten laid off in the middle and at the end
    // of a diamond run (the Jack above it covers all but its top strip), and the last card of
    // a column.
    Column({kSevenDiamonds, kEightDiamonds, kNineDiamonds, kTenDiamonds, kJackDiamonds},
           Side::Local);
    Column({kTenHearts, kTenClubs}, Side::Remote);
    st.UpPileCount = 3;
    st.UpPile[0] = 5;
    st.UpPile[1] = 9;
    st.UpPile[2] = kTenSpades;
    form.RefreshMelds();
    form.RefreshUpPile();

    struct Case {
        const char* what;
        const display::CardImage* card;
    };
    const Case cases[] = {
        {"the discard on the up pile", form.View().UpPile()[2]},
        {"a Ten under the Jack of its run", form.View().Meld()[3]},
        {"the last card of a set", form.View().Meld()[kMeldRows + 1]},
    };
    std::vector<QImage> before;
    for (const Case& c : cases) before.push_back(Shot(*c.card));

    form.OnMove({Kind::LayOff, Side::Remote, {kTenDiamonds}, -1, 0, 10});
    form.OnMove({Kind::LayOff, Side::Remote, {kTenClubs}, -1, 1, 10});
    form.OnMove({Kind::Discard, Side::Remote, {kTenSpades}});
    ASSERT_EQ(form.Marks().Marked().size(), 3u);

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const QImage after = Shot(*c.card);
        // The part of the card in view: up to the next card of its column, if any.
        QRect inView = c.card->geometry();
        if (c.card == form.View().Meld()[3]) {
            inView.setBottom(form.View().Meld()[4]->geometry().top() - 1);
        }
        int changed = 0;
        for (int y = inView.top(); y <= inView.bottom(); ++y) {
            for (int x = inView.left(); x <= inView.right(); ++x) {
                if (before[i].pixel(x, y) != after.pixel(x, y)) ++changed;
            }
        }
        EXPECT_EQ(changed, 0) << c.what << ": pixels of the card changed";
        const int w = app::MarkWidth(*c.card);
        const QPoint centre = inView.center();
        const QPoint outside[] = {{centre.x(), inView.top() - w / 2 - 1},
                                  {centre.x(), inView.bottom() + w / 2 + 1},
                                  {inView.left() - w / 2 - 1, centre.y()},
                                  {inView.right() + w / 2 + 1, centre.y()}};
        for (const QPoint& p : outside) {
            if (!after.rect().contains(p)) continue;  // the frame's edge clips the ring
            EXPECT_TRUE(IsMarkColour(after.pixel(p)))
                << c.what << ": no ring at " << p.x() << "," << p.y();
        }
    }
}

// A meld the opponent laid whole: one ring around the column, and no line of it across the
// strip of any of its cards.
TEST_F(MarkedCards, AWholeMeldIsRingedOnceAndEveryStripStaysAsItWas) {
    constexpr Integer kFourClubs = 30, kFiveClubs = 31, kSixClubs = 32;
    Column({kFourClubs, kFiveClubs, kSixClubs}, Side::Remote);
    form.RefreshMelds();
    const display::CardImage* cards[] = {form.View().Meld()[0], form.View().Meld()[1],
                                         form.View().Meld()[2]};
    const QImage before = Shot(*cards[0]);
    form.OnMove({Kind::Meld, Side::Remote, {kFourClubs, kFiveClubs, kSixClubs}, -1, 0, 15});
    ASSERT_EQ(form.Marks().Marked().size(), 3u);
    const QImage after = Shot(*cards[0]);
    for (int row = 0; row < 3; ++row) {
        QRect inView = cards[row]->geometry();
        if (row < 2) inView.setBottom(cards[row + 1]->geometry().top() - 1);
        int changed = 0;
        for (int y = inView.top(); y <= inView.bottom(); ++y) {
            for (int x = inView.left(); x <= inView.right(); ++x) {
                if (before.pixel(x, y) != after.pixel(x, y)) ++changed;
            }
        }
        EXPECT_EQ(changed, 0) << "row " << row;
    }
    const QRect column = cards[0]->geometry().united(cards[2]->geometry());
    const int w = app::MarkWidth(*cards[0]);
    for (const QPoint& p : {QPoint(column.center().x(), column.top() - w / 2 - 1),
                            QPoint(column.center().x(), column.bottom() + w / 2 + 1),
                            QPoint(column.left() - w / 2 - 1, column.center().y()),
                            QPoint(column.right() + w / 2 + 1, column.center().y())}) {
        if (!after.rect().contains(p)) continue;
        EXPECT_TRUE(IsMarkColour(after.pixel(p))) << p.x() << "," << p.y();
    }
}

}  // namespace
}  // namespace parlino::testing
