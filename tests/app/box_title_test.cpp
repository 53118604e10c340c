// SPDX-License-Identifier: GPL-3.0-or-later
// The boxes' titles: the program's name where a box has none, and every box wide enough for
// its title beside the title bar's icon and buttons.
#include "app/box_title.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QInputDialog>
#include <QMessageBox>

#include "window_fixture.h"

namespace parlino::testing {
namespace {

// The least a title bar needs beside the text: an icon and three buttons.
constexpr int kButtonsAtLeast = 120;

TEST(BoxTitle, EveryBoxIsWideEnoughForItsTitle) {
    struct Case {
        std::string title;
        QString shown;
    };
    const Case cases[] = {
        {"Confirm Discard", "Confirm Discard"},
        {"Host IP Address", "Host IP Address"},
        {"Error", "Error"},
        {"", "Parlino"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        QMessageBox message;
        message.setText("Discard the Six?");
        message.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        QInputDialog input;
        input.setLabelText("Enter IP:");
        input.setInputMode(QInputDialog::TextInput);
        for (QWidget* box : std::initializer_list<QWidget*>{&message, &input}) {
            box->setWindowTitle(app::BoxTitle(c.title));
            app::FitTitle(*box);
            box->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
            EXPECT_EQ(box->windowTitle(), c.shown);
            EXPECT_GE(box->width(), box->fontMetrics().horizontalAdvance(c.shown) + kButtonsAtLeast)
                << box->metaObject()->className();
            box->hide();
        }
    }
}

TEST(BoxTitle, TheResultBoxIsTitledWithTheProgramsName) {
    FakeLink link;
    Boxes boxes;
    app::Form1 form(link, TestOptions(boxes));
    EXPECT_EQ(form.ResultWindow().windowTitle(), "Parlino");
}

// A box the window opens itself with no title of its own, as the player meets it.
TEST(BoxTitle, AnUntitledBoxOfTheWindowIsTitledWithTheProgramsName) {
    FakeLink link;
    Boxes boxes;
    app::Form1Options options = TestOptions(boxes);
    options.msgBox = nullptr;
    // With no way to hand the computer its seat, the window says so in a box.
    options.useConnectedDescriptor = nullptr;
    app::Form1 form(link, std::move(options));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.findChild<QAction*>("mnuComputer")->trigger();
    auto* box = form.findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(WaitFor([&] { return box->isVisible(); }));
    EXPECT_EQ(box->windowTitle(), "Parlino");
    EXPECT_GE(box->width(), box->fontMetrics().horizontalAdvance("Parlino") + kButtonsAtLeast);
    box->accept();
}

}  // namespace
}  // namespace parlino::testing
