// SPDX-License-Identifier: GPL-3.0-or-later
#include "chat/chat_transcript.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

namespace parlino::chat {

namespace {
const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);

QTextCharFormat Format(const Run& run) {
    QTextCharFormat f;
    f.setForeground(run.Colour);
    f.setFontWeight(run.Bold ? QFont::Bold : QFont::Normal);
    return f;
}

bool LineBreak(QChar ch) {
    return ch == u'\r' || ch == u'\n' || ch == QChar::ParagraphSeparator ||
           ch == QChar::LineSeparator;
}
}  // namespace

std::vector<Run> LineRuns(const QString& line) {
    std::vector<Run> runs;
    if (line.isEmpty()) return runs;
    const QChar first = line.at(0);
    if (first != u'Y' && first != u'O') {
        runs.push_back({0, static_cast<int>(line.size()), kBlack, false});
        return runs;
    }
    const int blank = static_cast<int>(line.indexOf(u' '));
    const int word = blank < 0 ? static_cast<int>(line.size()) : blank;
    runs.push_back({0, word, first == u'Y' ? kBlue : kRed, true});
    if (word < line.size()) {
        runs.push_back({word, static_cast<int>(line.size()) - word, kBlack, false});
    }
    return runs;
}

ChatTranscript::ChatTranscript(QWidget* parent) : QPlainTextEdit(parent) {
    // A plain-text view lays out only the lines in sight, so neither a resize nor a new line
    // costs more with a long transcript; it still colours and emphasises single characters.
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // A long talk must not grow the window's memory and its resizes without end.
    document()->setMaximumBlockCount(kMaxTranscriptLines);
    connect(document(), &QTextDocument::contentsChange, this, &ChatTranscript::NoteChange);
}

void ChatTranscript::NoteChange(int position, int /*removed*/, int added) {
    if (writing_) return;
    // Something other than our own colouring touched these lines: they are checked at the
    // next recolouring, and only they.
    const QTextBlock last = document()->findBlock(position + added);
    for (QTextBlock b = document()->findBlock(position); b.isValid(); b = b.next()) {
        b.setUserState(kTouched);
        touched_ = true;
        if (b == last) break;
    }
}

void ChatTranscript::AddChatLine(const QString& text) {
    // The document would take these for frame boundaries or embedded objects; as text from
    // the peer they are only characters we cannot show.
    QString line = text;
    for (QChar& ch : line) {
        if (ch == QChar(0xfdd0) || ch == QChar(0xfdd1) || ch == QChar::ObjectReplacementCharacter) {
            ch = QChar::ReplacementCharacter;
        }
    }
    writing_ = true;
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    if (!document()->isEmpty()) cursor.insertBlock();
    // A line break inside the text starts a line of its own and is coloured as one, just as
    // if the whole transcript had been coloured afresh.
    qsizetype start = 0;
    while (start <= line.size()) {
        qsizetype end = start;
        while (end < line.size() && !LineBreak(line.at(end))) ++end;
        const QString part = line.mid(start, end - start);
        for (const Run& run : LineRuns(part)) {
            cursor.insertText(part.mid(run.Start, run.Length), Format(run));
        }
        if (end >= line.size()) break;
        if (line.at(end) == u'\r' && end + 1 < line.size() && line.at(end + 1) == u'\n') ++end;
        cursor.insertBlock();
        start = end + 1;
    }
    cursor.endEditBlock();
    writing_ = false;
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

bool ChatTranscript::Coloured(const QTextBlock& block) {
    const std::vector<Run> runs = LineRuns(block.text());
    auto run = runs.begin();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int start = fragment.position() - block.position();
        const int end = start + fragment.length();
        const QTextCharFormat f = fragment.charFormat();
        // Every run the fragment covers must have the fragment's colour and weight.
        for (; run != runs.end() && run->Start < end; ++run) {
            if (f.foreground().color() != run->Colour ||
                (f.fontWeight() == QFont::Bold) != run->Bold) {
                return false;
            }
            if (run->Start + run->Length > end) break;
        }
    }
    return true;
}

void ChatTranscript::ColorizeRTB() {
    // Our own lines are coloured as they are added and stay so; only lines something else has
    // touched since can be wrong, and of those only the wrong ones are coloured again.
    if (!touched_) return;
    writing_ = true;
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (block.userState() != kTouched) continue;
        block.setUserState(-1);
        if (Coloured(block)) continue;
        ++recoloured_;
        for (const Run& run : LineRuns(block.text())) {
            cursor.setPosition(block.position() + run.Start);
            cursor.setPosition(block.position() + run.Start + run.Length, QTextCursor::KeepAnchor);
            cursor.setCharFormat(Format(run));
        }
    }
    cursor.endEditBlock();
    writing_ = false;
    touched_ = false;
}

QString ChatTranscript::Text() const {
    QStringList lines;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        lines << block.text();
    }
    if (lines.size() == 1 && lines.front().isEmpty()) return {};
    return lines.join("\r\n");
}

}  // namespace parlino::chat
