// SPDX-License-Identifier: GPL-3.0-or-later
// What the program carries inside itself, compiled in without the files' dates: the README it
// shows as "How to play" and the window's icon. Both must read back whole.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QIcon>

#include "app/rules_text.h"

namespace parlino::app {
namespace {

TEST(Resources, HowToPlayIsTheReadmesRulesSection) {
    const QString rules = RulesText();
    EXPECT_TRUE(rules.startsWith("## The rules")) << rules.left(80).toStdString();
    EXPECT_TRUE(rules.contains("Each player gets seven cards")) << rules.left(200).toStdString();
    // The ways to play beside the designed clicks are told there too.
    for (const char* told : {"Drag and drop", "a double click", "Keys for play"})
        EXPECT_TRUE(rules.contains(told)) << told;
    EXPECT_FALSE(rules.contains("## Playing")) << "only the rules section";
}

TEST(Resources, TheIconReadsBackWholeAndCarriesNoFileDate) {
    for (const char* path : {":/parlino/parlino.svg", ":/parlino/README.md"}) {
        SCOPED_TRACE(path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_GT(file.size(), 0);
        EXPECT_EQ(file.readAll().size(), file.size());
        // A date in the program would differ from one checkout to the next.
        EXPECT_FALSE(QFileInfo(path).lastModified().isValid());
    }
    EXPECT_FALSE(QIcon(":/parlino/parlino.svg").pixmap(32, 32).isNull());
}

}  // namespace
}  // namespace parlino::app
