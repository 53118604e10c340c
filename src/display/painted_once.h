// SPDX-License-Identifier: GPL-3.0-or-later
// Holds back a widget's repaints while its children are placed, and repaints it once, whole,
// at the end however the placing ended. Nothing is painted meanwhile in any case: the widget
// is not hidden, which would send every child through hiding and showing.
#pragma once

#include <QWidget>

namespace parlino::display {

class PaintedOnce {
public:
    explicit PaintedOnce(QWidget* widget, bool active = true)
        : widget_(active && widget->updatesEnabled() ? widget : nullptr) {
        if (widget_) widget_->setUpdatesEnabled(false);
    }
    ~PaintedOnce() {
        if (widget_) widget_->setUpdatesEnabled(true);
    }
    PaintedOnce(const PaintedOnce&) = delete;
    PaintedOnce& operator=(const PaintedOnce&) = delete;

private:
    QWidget* widget_;
};

}  // namespace parlino::display
