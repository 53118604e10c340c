// rtbConvo, the chat transcript: read-only, one line per chat line, the first word of each
// line coloured by who wrote it. Text goes in strictly as plain text, whoever typed it.
#pragma once

#include <QColor>
#include <QString>
#include <QTextEdit>
#include <vector>

namespace parlino::chat {

// One run of a line that shares a colour and emphasis.
struct Run {
    int Start = 0;
    int Length = 0;
    QColor Colour;
    bool Bold = false;
    bool operator==(const Run&) const = default;
};

// The colouring of one line (without its line break): a line that starts with "Y" shows its
// first word in bold blue, one that starts with "O" in bold red; the first blank and all
// after it, and every other line, are plain black.
std::vector<Run> LineRuns(const QString& line);

class ChatTranscript : public QTextEdit {
    Q_OBJECT
public:
    explicit ChatTranscript(QWidget* parent = nullptr);

    // Appends one line after a line break (none before the first) and colours it. The cost
    // does not depend on how long the transcript already is.
    void AddChatLine(const QString& line);
    // Colours every line anew, leaving the text as it is.
    void ColorizeRTB();
    // The transcript as its lines joined by CR LF.
    QString Text() const;
};

}  // namespace parlino::chat
