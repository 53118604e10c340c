// SPDX-License-Identifier: GPL-3.0-or-later
// A message box takes no key for its first moments: Return or N typed for the window just as
// the box opens cannot answer it; after the quiet time the keys work as ever.
#include "app/box_keys.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace parlino::testing {
namespace {

TEST(BoxKeyQuietTime, KeysAreIgnoredForTheFirstMomentsOnly) {
    const struct {
        const char* name;
        Qt::Key key;
        QMessageBox::StandardButton answer;
    } cases[] = {
        {"Return takes the default", Qt::Key_Return, QMessageBox::Yes},
        {"Space presses the focused button", Qt::Key_Space, QMessageBox::Yes},
        {"Escape is No", Qt::Key_Escape, QMessageBox::No},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qint64 now = 1000;
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        app::BoxKeyQuietTime quiet(&box, [&] { return now; });
        QMessageBox::StandardButton answered = QMessageBox::NoButton;
        QObject::connect(&box, &QMessageBox::buttonClicked,
                         [&](QAbstractButton* b) { answered = box.standardButton(b); });
        box.show();
        QWidget* focused = box.button(QMessageBox::Yes);
        for (const qint64 at : {qint64{0}, qint64{4}, qint64{app::kBoxKeyQuietMs - 1}}) {
            now = 1000 + at;
            QTest::keyClick(focused, c.key);
            QTest::keyClick(&box, c.key);
            EXPECT_EQ(answered, QMessageBox::NoButton) << "at " << at << " ms";
            EXPECT_TRUE(box.isVisible());
        }
        now = 1000 + app::kBoxKeyQuietMs;
        QTest::keyClick(focused, c.key);
        EXPECT_EQ(answered, c.answer);
    }
}

// The mouse is never held back: a click is aimed.
TEST(BoxKeyQuietTime, AClickAnswersAtOnce) {
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    app::BoxKeyQuietTime quiet(&box, [] { return qint64{0}; });
    box.show();
    QTest::mouseClick(box.button(QMessageBox::No), Qt::LeftButton);
    EXPECT_EQ(box.standardButton(box.clickedButton()), QMessageBox::No);
}

}  // namespace
}  // namespace parlino::testing
