// SPDX-License-Identifier: GPL-3.0-or-later
// Twips, the unit the window is designed and laid out in (15 to a pixel at 96 dpi). Each
// control keeps the twips rectangle it was given, unrounded, and shows at whole pixels, so
// layouts computed from one another do not drift with pixel rounding.
#pragma once

#include <QRectF>

#include "errors/runtime_error.h"

class QWidget;

namespace parlino::display {

constexpr double kTwipsPerPixel = 15.0;

QRectF Twips(const QWidget* control);
void SetTwips(QWidget* control, const QRectF& rect);
void SetLeft(QWidget* control, double left);
void SetTop(QWidget* control, double top);
void SetWidth(QWidget* control, double width);
// Left and top at once: one move where SetLeft and SetTop make two.
void SetPosition(QWidget* control, double left, double top);
void SetHeight(QWidget* control, double height);
inline double Left(const QWidget* c) {
    return Twips(c).left();
}
inline double Top(const QWidget* c) {
    return Twips(c).top();
}
inline double Width(const QWidget* c) {
    return Twips(c).width();
}
inline double Height(const QWidget* c) {
    return Twips(c).height();
}

// Rounds to the nearest whole number, halves to the even neighbour.
double RoundHalfEven(double value);
// The same, stored into a 16-bit Integer (overflow is a run-time error).
Integer RoundToInteger(double value);

}  // namespace parlino::display
