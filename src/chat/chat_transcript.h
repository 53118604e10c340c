// SPDX-License-Identifier: GPL-3.0-or-later
// rtbConvo, the chat transcript: read-only, one line per chat line, the first word of each
// line coloured by who wrote it. Text goes in strictly as plain text, whoever typed it.
#pragma once

#include <QColor>
#include <QPlainTextEdit>
#include <QString>
#include <QTextBlock>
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

// The transcript keeps this many of the latest lines.
constexpr int kMaxTranscriptLines = 5000;

class ChatTranscript : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit ChatTranscript(QWidget* parent = nullptr);

    // Appends one line after a line break (none before the first) and colours it. The cost
    // does not depend on how long the transcript already is.
    void AddChatLine(const QString& line);
    // Gives every line its colours, leaving the text as it is. Lines whose colours are
    // already right are left alone, so a transcript nothing has disturbed costs nothing.
    void ColorizeRTB();
    // The transcript as its lines joined by CR LF.
    QString Text() const;
    // How many lines the recolouring has had to mend so far.
    int Recoloured() const { return recoloured_; }

private:
    static constexpr int kTouched = 1;
    // Whether the block shows the colours LineRuns gives it.
    static bool Coloured(const QTextBlock& block);
    void NoteChange(int position, int removed, int added);

    bool writing_ = false;
    bool touched_ = false;
    int recoloured_ = 0;
};

}  // namespace parlino::chat
