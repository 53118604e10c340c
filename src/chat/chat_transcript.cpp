#include "chat/chat_transcript.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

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

ChatTranscript::ChatTranscript(QWidget* parent) : QTextEdit(parent) {
    setReadOnly(true);
    setAcceptRichText(false);
    setUndoRedoEnabled(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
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
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void ChatTranscript::ColorizeRTB() {
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (const Run& run : LineRuns(block.text())) {
            cursor.setPosition(block.position() + run.Start);
            cursor.setPosition(block.position() + run.Start + run.Length, QTextCursor::KeepAnchor);
            cursor.setCharFormat(Format(run));
        }
    }
    cursor.endEditBlock();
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
