// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/resizer.h"

#include <QWidget>
#include <cmath>
#include <optional>

#include "display/card_image.h"
#include "display/twips.h"

namespace parlino::app {

using display::RoundHalfEven;

namespace {
// Scales a window's controls and fonts with the window. The first ResizeForm call on a visible
// form only records its layout; later calls scale from that record rather than from the current
// geometry, so rounding does not build up. Entries are matched to controls by index, so
// FormControls must keep the same order between calls.
QWidget* Body(QObject* control) {
    // Menu items, the socket and the deck have no place on the window.
    return qobject_cast<QWidget*>(control);
}

std::optional<double> FontOf(QObject* control) {
    QWidget* w = Body(control);
    // An image has no font of its own.
    if (!w || qobject_cast<display::CardImage*>(w)) return std::nullopt;
    return w->font().pointSizeF();
}

void SetFontOf(QObject* control, double points) {
    QWidget* w = Body(control);
    // Skips a recorded size of 0, meaning no font was read, and the -1 Qt reports for a font set
    // in pixels.
    if (!w || qobject_cast<display::CardImage*>(w) || !(points > 0)) return;
    QFont f = w->font();
    f.setPointSizeF(points);
    w->setFont(f);
}

long Whole(double v) {
    return static_cast<long>(RoundHalfEven(v));
}
}  // namespace

void modResizer::ResizeForm(ResizableForm& form) {
    if (!form.FormVisible()) return;
    if (!Recorded(form.FormName())) {
        RecordLayout(form);
    } else {
        AutoResize(form);
    }
}

bool modResizer::Recorded(const QString& name) const {
    // The spaces around each name stop "Form1" from being found inside "Form10".
    return FormList.contains(" " + name + " ", Qt::CaseInsensitive);
}

void modResizer::RecordLayout(ResizableForm& form) {
    // Twelve windows are all there is room for; a thirteenth is simply never scaled.
    if (FormCount + 1 >= kSlots) return;
    const long slot = ++FormCount;
    FormNames[slot] = form.FormName();
    const QList<QObject*> controls = form.FormControls();
    FormList += " " + form.FormName() + " ";
    const QSizeF size = form.LayoutSize();
    FormWidths[slot] = Whole(size.width());
    FormHeights[slot] = Whole(size.height());
    FormFontSizes[slot] = std::round(form.FormFontSize() * 10000) / 10000;
    std::vector<Entry>& entries = Ctl[slot];
    // Every control gets an entry, even one without a widget, so that the indexes stay aligned.
    entries.assign(static_cast<std::size_t>(controls.size()), Entry{});
    for (qsizetype i = 0; i < controls.size(); ++i) {
        Entry& e = entries[static_cast<std::size_t>(i)];
        if (QWidget* w = Body(controls[i])) {
            const QRectF r = display::Twips(w);
            e.Left = Whole(r.left());
            e.Top = Whole(r.top());
            e.Width = Whole(r.width());
            e.Height = Whole(r.height());
        }
        // Control fonts are kept in whole points, so 8.25 is stored as 8.
        if (const auto points = FontOf(controls[i])) e.FontSize = Whole(*points);
    }
}

void modResizer::AutoResize(ResizableForm& form) {
    // Slot 0 means not found, so the search starts at 1.
    long slot = 0;
    for (long s = 1; s < kSlots && slot == 0; ++s) {
        if (FormNames[s] == form.FormName()) slot = s;
    }
    if (slot == 0 || FormWidths[slot] == 0 || FormHeights[slot] == 0) return;
    const QSizeF size = form.FormSize();
    // A form recorded 6000 wide and now 9000 has a scale of 1.5, which moves a control from Left
    // 400 to 600. The check above keeps both divisors from being zero.
    const double xScale = size.width() / static_cast<double>(FormWidths[slot]);
    const double yScale = size.height() / static_cast<double>(FormHeights[slot]);
    form.SetFormFontSize(FormFontSizes[slot] * yScale);
    const QList<QObject*> controls = form.FormControls();
    const std::vector<Entry>& entries = Ctl[slot];
    for (qsizetype i = 0; i < controls.size(); ++i) {
        // Controls past the recorded count have no entry and are left as they are.
        if (i >= static_cast<qsizetype>(entries.size())) break;
        const Entry& e = entries[static_cast<std::size_t>(i)];
        // Fonts follow the height alone, so widening the window does not enlarge the text.
        SetFontOf(controls[i], e.FontSize * yScale);
        if (QWidget* w = Body(controls[i])) {
            display::SetTwips(
                w, QRectF(e.Left * xScale, e.Top * yScale, e.Width * xScale, e.Height * yScale));
        }
    }
    form.RepaintForm();
}

}  // namespace parlino::app
