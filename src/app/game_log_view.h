// SPDX-License-Identifier: GPL-3.0-or-later
// The game log's lines: a read-only plain-text view that lays out only the lines in sight, so
// a new line costs the same at any length of the log. It follows its newest line unless the
// player has scrolled up; then a "New lines below" button says more has come and jumps down.
#pragma once

#include <QPlainTextEdit>
#include <QStringList>
#include <QTextCharFormat>
#include <QToolButton>

namespace parlino::app {

class GameLogView : public QPlainTextEdit {
    Q_OBJECT
public:
    GameLogView(int maxLines, QWidget* parent = nullptr);

    // Appends one line (line breaks inside it read as blanks) in the given format.
    void AddLine(const QString& line, const QTextCharFormat& format);
    QStringList Lines() const;
    int LineCount() const;
    // Whether the newest line is inside the visible part of the view (its end, when it wraps
    // to more rows than the view holds).
    bool NewestLineInView() const;
    bool Following() const { return following_; }
    bool NewLinesBelowShown() const { return !below_->isHidden(); }
    // Shows the newest line and follows again.
    void JumpToNewest();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ScrollToNewest();
    void PlaceButton();

    QToolButton* below_;
    bool empty_ = true;
    bool following_ = true;
    bool scrolling_ = false;
};

}  // namespace parlino::app
