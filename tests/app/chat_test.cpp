// SPDX-License-Identifier: GPL-3.0-or-later
// The chat transcript: the first word of each line coloured by its writer, line breaks only
// between lines, and whatever the peer types shown as the very characters it typed.
#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include "chat/chat_transcript.h"

namespace parlino::chat {
namespace {

// Checks the colouring of single chat lines through LineRuns, and the transcript that puts those
// colours into a Qt text document. The tests add lines with AddChatLine, then read back the plain
// text with Text and the look of single characters with Look. ColorizeRTB repairs lines whose look
// has been changed, and Recoloured counts the repaired lines over the life of the transcript.
const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);

// A capital Y makes the first word bold blue and a capital O bold red. With any other first
// character tested here, a blank or a small letter, the whole line is one plain black run.
TEST(LineRuns, ColourTheFirstWordByTheLinesFirstLetter) {
    struct Case {
        const char* line;
        std::vector<chat::Run> runs;
    };
    // A run is start, length, colour and bold. In "YOU: hi" the first word with its colon fills 0
    // to 3, so the second run starts at the blank, at 4, and is 3 long.
    const Case cases[] = {
        {"YOU: hi", {{0, 4, kBlue, true}, {4, 3, kBlack, false}}},
        {"OPPONENT: a (b)", {{0, 9, kRed, true}, {9, 6, kBlack, false}}},
        {"Yes", {{0, 3, kBlue, true}}},
        {"OK then", {{0, 2, kRed, true}, {2, 5, kBlack, false}}},
        {"you: lower case", {{0, 15, kBlack, false}}},
        {" YOU: leading blank", {{0, 19, kBlack, false}}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(LineRuns(c.line), c.runs) << c.line;
}

// The colour and weight of the character at position in the document.
std::pair<QColor, bool> Look(const ChatTranscript& t, int position) {
    QTextCursor cursor(t.document());
    // QTextCursor reports the format of the character before it, so the cursor is set one place
    // past the character asked about.
    cursor.setPosition(position + 1);
    const QTextCharFormat f = cursor.charFormat();
    return {f.foreground().color(), f.fontWeight() == QFont::Bold};
}

TEST(ChatTranscript, AddsLinesWithBreaksOnlyBetweenThem) {
    ChatTranscript t;
    EXPECT_TRUE(t.isReadOnly());
    t.AddChatLine("YOU: a (b)");
    EXPECT_EQ(t.Text(), "YOU: a (b)");
    t.AddChatLine("OPPONENT: a (b)");
    t.AddChatLine("YOU: ");
    EXPECT_EQ(t.Text(), "YOU: a (b)\r\nOPPONENT: a (b)\r\nYOU: ");

    // Look takes positions in the whole document, so offsets in a later line are added to the
    // start of its block.
    const int second = t.document()->findBlockByNumber(1).position();
    EXPECT_EQ(Look(t, 0), std::make_pair(kBlue, true));
    EXPECT_EQ(Look(t, 3), std::make_pair(kBlue, true));
    EXPECT_EQ(Look(t, 4), std::make_pair(kBlack, false));  // the blank
    EXPECT_EQ(Look(t, 5), std::make_pair(kBlack, false));
    EXPECT_EQ(Look(t, second), std::make_pair(kRed, true));
    // "OPPONENT:" takes offsets 0 to 8, so offset 9 is the first black character.
    EXPECT_EQ(Look(t, second + 9), std::make_pair(kBlack, false));

    t.ColorizeRTB();
    EXPECT_EQ(t.Text(), "YOU: a (b)\r\nOPPONENT: a (b)\r\nYOU: ");
    EXPECT_EQ(Look(t, second), std::make_pair(kRed, true));
}

TEST(ChatTranscript, PeerTextIsNeverTakenForMarkup) {
    ChatTranscript t;
    // Had the text been read as HTML, the tags would be missing from Text and would leave anchors,
    // images or a table frame behind. The checks below look for each of these.
    const QString typed =
        "OPPONENT: <b>bold</b> <a href=\"http://x\">link</a> <img src=\"y.png\"> &amp; "
        "<!-- c --> <table><tr><td>t</td></tr></table>";
    t.AddChatLine(typed);
    EXPECT_EQ(t.Text(), typed);
    int fragments = 0;
    for (QTextBlock b = t.document()->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            EXPECT_FALSE(f.isAnchor());
            EXPECT_FALSE(f.isImageFormat());
            ++fragments;
        }
    }
    EXPECT_EQ(fragments, 2);  // the red prefix and the black rest
    EXPECT_EQ(t.document()->rootFrame()->childFrames().size(), 0);

    // Characters the document would read as structure arrive as plain characters.
    t.AddChatLine(QString("OPPONENT: ") + QChar(0xfdd0) + QChar::ObjectReplacementCharacter);
    // One block for the earlier line and one for this, so neither character has opened a block or
    // a frame.
    EXPECT_EQ(t.document()->blockCount(), 2);
    EXPECT_EQ(t.document()->rootFrame()->childFrames().size(), 0);
}

TEST(ChatTranscript, ALineBreakInsideALineColoursTheNextLineAsItsOwn) {
    ChatTranscript t;
    // Both "\r\n" and a bare "\n" split the text, and Text gives either back as "\r\n". The colour
    // is chosen afresh after a break: "Yes" turns blue although the opponent's line came before
    // it.
    t.AddChatLine("OPPONENT: one\r\nYes two\nthree");
    EXPECT_EQ(t.Text(), "OPPONENT: one\r\nYes two\r\nthree");
    const int second = t.document()->findBlockByNumber(1).position();
    const int third = t.document()->findBlockByNumber(2).position();
    EXPECT_EQ(Look(t, second), std::make_pair(kBlue, true));
    EXPECT_EQ(Look(t, third), std::make_pair(kBlack, false));
}

TEST(ChatTranscript, RecolouringMendsExactlyTheLinesWhoseColoursWereDisturbed) {
    ChatTranscript t;
    t.AddChatLine("YOU: one");
    t.AddChatLine("OPPONENT: two");
    t.AddChatLine("plain three");
    t.AddChatLine("YOU: four");
    t.ColorizeRTB();
    EXPECT_EQ(t.Recoloured(), 0) << "lines coloured as they came need nothing";

    // Paint the second line's prefix black and the fourth line's words bold blue, and touch
    // the third without changing how it looks.
    const auto paint = [&](int block, int from, int length, QColor colour, bool bold) {
        QTextCursor c(t.document());
        const int at = t.document()->findBlockByNumber(block).position() + from;
        c.setPosition(at);
        c.setPosition(at + length, QTextCursor::KeepAnchor);
        QTextCharFormat f;
        f.setForeground(colour);
        f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
        c.setCharFormat(f);
    };
    // Only "OPP" is spoiled here, yet the whole prefix must be red again afterwards, up to offset
    // 8.
    paint(1, 0, 3, kBlack, false);
    paint(2, 0, 5, kBlack, false);
    paint(3, 5, 4, kBlue, true);
    const QString text = t.Text();
    t.ColorizeRTB();
    // The second and fourth lines count. The third was painted in the look it already had, so it
    // is not touched.
    EXPECT_EQ(t.Recoloured(), 2);
    EXPECT_EQ(t.Text(), text);

    const auto at = [&](int block, int offset) {
        return Look(t, t.document()->findBlockByNumber(block).position() + offset);
    };
    const std::pair<QColor, bool> blue{kBlue, true}, red{kRed, true}, black{kBlack, false};
    EXPECT_EQ(at(0, 0), blue);
    EXPECT_EQ(at(1, 0), red);
    EXPECT_EQ(at(1, 8), red);
    EXPECT_EQ(at(1, 9), black);
    EXPECT_EQ(at(2, 0), black);
    EXPECT_EQ(at(3, 3), blue);
    EXPECT_EQ(at(3, 4), black);
    EXPECT_EQ(at(3, 8), black);

    t.ColorizeRTB();
    // The count is cumulative, so an unchanged 2 means that this last pass mended nothing.
    EXPECT_EQ(t.Recoloured(), 2) << "once mended, the lines stay right";
}

TEST(ChatTranscript, KeepsTheLatestLinesOnly) {
    ChatTranscript t;
    // The lines are numbered from 0 to kMaxTranscriptLines + 4. The five oldest, 0 to 4, must go,
    // which leaves "YOU: 5" first.
    for (int i = 0; i < kMaxTranscriptLines + 5; ++i) t.AddChatLine(QString("YOU: %1").arg(i));
    EXPECT_EQ(t.document()->blockCount(), kMaxTranscriptLines);
    EXPECT_EQ(t.document()->firstBlock().text(), "YOU: 5");
    EXPECT_EQ(t.document()->lastBlock().text(), QString("YOU: %1").arg(kMaxTranscriptLines + 4));
    EXPECT_EQ(Look(t, 0), std::make_pair(kBlue, true));
    t.ColorizeRTB();
    EXPECT_EQ(t.Recoloured(), 0);
}

}  // namespace
}  // namespace parlino::chat
