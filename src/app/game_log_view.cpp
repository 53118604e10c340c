// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/game_log_view.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace parlino::app {

GameLogView::GameLogView(int maxLines, QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The oldest line goes as a new one comes, so a long evening keeps the log's size.
    document()->setMaximumBlockCount(maxLines);

    // On the view, not on its viewport: what lies on the viewport scrolls with the lines.
    below_ = new QToolButton(this);
    below_->setObjectName("newLinesBelow");
    below_->setText(QString::fromUtf8("New lines below \u2193"));
    below_->setToolTip("Show the newest line and follow the log again");
    below_->setCursor(Qt::PointingHandCursor);
    below_->hide();
    connect(below_, &QToolButton::clicked, this, &GameLogView::JumpToNewest);

    QScrollBar* bar = verticalScrollBar();
    // The player's own scrolling decides whether the log follows: up stops it, back down to
    // the end starts it again.
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) {
        if (scrolling_) return;
        following_ = value >= bar->maximum();
        if (following_) below_->hide();
    });
    // Lines laid out late (wrapped to more than one row) or a new width move the end.
    connect(bar, &QScrollBar::rangeChanged, this, [this] {
        if (following_ && !scrolling_) ScrollToNewest();
    });
}

void GameLogView::AddLine(const QString& line, const QTextCharFormat& format) {
    QString text = line;
    for (QChar& ch : text) {
        if (ch == u'\n' || ch == u'\r' || ch == QChar::ParagraphSeparator ||
            ch == QChar::LineSeparator) {
            ch = u' ';
        }
    }
    // The view's own adjustments while the line goes in are no scrolling of the player's.
    scrolling_ = true;
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    if (empty_) {
        cursor.setBlockCharFormat(format);
        empty_ = false;
    } else {
        cursor.insertBlock(QTextBlockFormat(), format);
    }
    cursor.insertText(text, format);
    scrolling_ = false;
    if (following_) {
        ScrollToNewest();
    } else {
        PlaceButton();
        below_->show();
    }
}

QStringList GameLogView::Lines() const {
    QStringList lines;
    if (empty_) return lines;
    for (QTextBlock b = document()->firstBlock(); b.isValid(); b = b.next()) lines << b.text();
    return lines;
}

int GameLogView::LineCount() const {
    return empty_ ? 0 : document()->blockCount();
}

bool GameLogView::NewestLineInView() const {
    if (empty_) return true;
    const QTextBlock last = document()->lastBlock();
    const QRectF shown = blockBoundingGeometry(last).translated(contentOffset());
    // A line wrapped to more rows than the view holds shows its end.
    return last.isVisible() && shown.bottom() > 0 && shown.bottom() <= viewport()->height() + 0.5 &&
           (shown.top() >= 0 || shown.height() > viewport()->height());
}

void GameLogView::JumpToNewest() {
    following_ = true;
    below_->hide();
    ScrollToNewest();
}

void GameLogView::ScrollToNewest() {
    scrolling_ = true;
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->maximum());
    // The scroll range was counted before the last lines were wrapped to the view's width
    // (a resize, a line laid out late): it is counted again, once, from the lines as laid out.
    if (!NewestLineInView()) {
        setCenterOnScroll(true);
        setCenterOnScroll(false);
        bar->setValue(bar->maximum());
    }
    scrolling_ = false;
}

void GameLogView::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    // The new width wraps the lines anew, which the scroll range learns only later.
    if (following_) ScrollToNewest();
    PlaceButton();
}

void GameLogView::PlaceButton() {
    const QSize size = below_->sizeHint();
    const QRect lines = viewport()->geometry();
    below_->setGeometry(lines.right() - size.width() - 3, lines.bottom() - size.height() - 3,
                        size.width(), size.height());
    below_->raise();
}

}  // namespace parlino::app
