// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/twips.h"

#include <QWidget>
#include <cfenv>
#include <cmath>
#include <unordered_map>

namespace parlino::display {

namespace {
// Each control's twips rectangle, kept beside it rather than as a named property: a resize
// reads and sets it for every control, and a property is found by comparing names. A control
// that goes takes its entry with it.
std::unordered_map<const QWidget*, QRectF>& Kept() {
    // Never destroyed: a control that outlives main() still takes its entry out on its way.
    static auto* kept = new std::unordered_map<const QWidget*, QRectF>;
    return *kept;
}

void Keep(QWidget* control, const QRectF& r) {
    auto [at, fresh] = Kept().try_emplace(control, r);
    if (!fresh) {
        at->second = r;
        return;
    }
    QObject::connect(control, &QObject::destroyed, [control] { Kept().erase(control); });
}

// Positions are single-precision values, as the layout formulas assign them. The value goes
// through memory as a float: GCC 12's vectoriser (-O2 and up) drops a plain conversion of the
// left and top edges in SetTwips, and the optimised program then placed the controls in double
// precision.
double Single(double v) {
    const volatile float single = static_cast<float>(v);
    return single;
}

void Apply(QWidget* control, const QRectF& r) {
    // Left 100 and width 100 give pixels 7 to 13, and a neighbour at 200 starts at 13; rounding
    // the width alone would give 7 and overlap it.
    const long x = std::lround(r.left() / kTwipsPerPixel);
    const long y = std::lround(r.top() / kTwipsPerPixel);
    // Round both edges rather than the size, so neighbouring controls meet without gaps.
    const long right = std::lround((r.left() + r.width()) / kTwipsPerPixel);
    const long bottom = std::lround((r.top() + r.height()) / kTwipsPerPixel);
    control->setGeometry(static_cast<int>(x), static_cast<int>(y),
                         static_cast<int>(std::max(0L, right - x)),
                         static_cast<int>(std::max(0L, bottom - y)));
}
}  // namespace

QRectF Twips(const QWidget* control) {
    const auto kept = Kept().find(control);
    if (kept != Kept().end()) return kept->second;
    const QRect g = control->geometry();
    return {g.x() * kTwipsPerPixel, g.y() * kTwipsPerPixel, g.width() * kTwipsPerPixel,
            g.height() * kTwipsPerPixel};
}

void SetTwips(QWidget* control, const QRectF& rect) {
    const QRectF r(Single(rect.left()), Single(rect.top()), Single(std::max(0.0, rect.width())),
                   Single(std::max(0.0, rect.height())));
    Keep(control, r);
    Apply(control, r);
}

void SetLeft(QWidget* control, double left) {
    QRectF r = Twips(control);
    // QRectF::setLeft would hold the right edge and change the width; moveLeft keeps the size.
    r.moveLeft(left);
    SetTwips(control, r);
}

void SetTop(QWidget* control, double top) {
    QRectF r = Twips(control);
    r.moveTop(top);
    SetTwips(control, r);
}

void SetPosition(QWidget* control, double left, double top) {
    QRectF r = Twips(control);
    r.moveTo(left, top);
    SetTwips(control, r);
}

void SetWidth(QWidget* control, double width) {
    QRectF r = Twips(control);
    r.setWidth(width);
    SetTwips(control, r);
}

void SetHeight(QWidget* control, double height) {
    QRectF r = Twips(control);
    r.setHeight(height);
    SetTwips(control, r);
}

double RoundHalfEven(double value) {
    // nearbyint follows the thread's rounding mode, so it is set and then restored: 2.5 gives 2,
    // 3.5 gives 4.
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(value);
    std::fesetround(mode);
    return r;
}

Integer RoundToInteger(double value) {
    // Written as a negation so that NaN overflows too. 32767.5 passes here but rounds to 32768,
    // which ToInteger rejects.
    if (!(value >= -32768.5 && value <= 32767.5)) ThrowOverflow();
    return ToInteger(static_cast<long>(RoundHalfEven(value)));
}

}  // namespace parlino::display
