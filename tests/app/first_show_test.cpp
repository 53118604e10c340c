// SPDX-License-Identifier: GPL-3.0-or-later
// The window's first frame: shown maximised at once, it is painted at full size only, with
// the layout a resize to that size gives, and the card deck is loaded only after it.
#include "app/first_show.h"

#include <gtest/gtest.h>

#include <QScreen>

#include "window_fixture.h"

namespace parlino::testing {
namespace {

// Notes the size of every paint of a widget, and whether the deck had begun loading by then.
class PaintLog : public QObject {
public:
    PaintLog(QWidget* watched, const display::Deck& deck) : deck_(deck) {
        watched->installEventFilter(this);
    }
    std::vector<QSize> sizes;
    bool deckStartedBeforeFirstPaint = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            if (sizes.empty()) deckStartedBeforeFirstPaint = deck_.Started();
            sizes.push_back(static_cast<QWidget*>(watched)->size());
        }
        return false;
    }

private:
    const display::Deck& deck_;
};

TEST(FirstShow, PaintsOnlyAtFullSizeWithTheResizedLayoutAndLoadsTheDeckAfter) {
    FakeLink link;
    Boxes boxes;
    app::Form1 form(link, TestOptions(boxes, /*maximise=*/true));
    PaintLog log(form.centralWidget(), form.Deck1());
    app::ShowMaximisedAtOnce(form);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_TRUE(WaitFor([&] { return !log.sizes.empty() && form.Deck1().Started(); }));

    const QSize full = form.centralWidget()->size();
    EXPECT_TRUE(form.isMaximized());
    EXPECT_GT(full.width(), DesignPixels().width());
    for (QSize s : log.sizes) EXPECT_EQ(s, full);
    EXPECT_FALSE(log.deckStartedBeforeFirstPaint);

    // The same window shown at its design size and then given this size.
    FakeLink otherLink;
    Boxes otherBoxes;
    app::Form1 other(otherLink, TestOptions(otherBoxes));
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    ASSERT_TRUE(SetClientSize(other, full));
    const QList<QObject*> mine = form.FormControls();
    const QList<QObject*> theirs = other.FormControls();
    ASSERT_EQ(mine.size(), theirs.size());
    for (qsizetype i = 0; i < mine.size(); ++i) {
        auto* a = qobject_cast<QWidget*>(mine[i]);
        auto* b = qobject_cast<QWidget*>(theirs[i]);
        if (!a || !b) continue;
        EXPECT_EQ(a->geometry(), b->geometry()) << a->objectName().toStdString();
        EXPECT_EQ(a->font().pointSizeF(), b->font().pointSizeF()) << a->objectName().toStdString();
    }
}

}  // namespace
}  // namespace parlino::testing
