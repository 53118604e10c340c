// SPDX-License-Identifier: GPL-3.0-or-later
// modResizer: keeps every control of a window in proportion to the window's size. The first
// call for a visible window records its layout; every later call scales each recorded
// control's position, size and font size from that record.
#pragma once

#include <QList>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <vector>

namespace parlino::app {

// What the resizer needs of a window.
class ResizableForm {
public:
    virtual ~ResizableForm() = default;
    virtual QString FormName() const = 0;
    virtual bool FormVisible() const = 0;
    // The window's size in twips.
    virtual QSizeF FormSize() const = 0;
    // The size the controls' present positions were laid out for: the reference when the
    // layout is recorded. A window shown at some other size first still records the layout
    // against the size it was designed for.
    virtual QSizeF LayoutSize() const { return FormSize(); }
    virtual double FormFontSize() const = 0;
    virtual void SetFormFontSize(double points) = 0;
    // Every control, whatever its kind, in a fixed order; controls made later come last.
    virtual QList<QObject*> FormControls() const = 0;
    virtual void RepaintForm() = 0;
};

class modResizer {
public:
    void ResizeForm(ResizableForm& form);
    void RecordLayout(ResizableForm& form);
    void AutoResize(ResizableForm& form);

    bool Recorded(const QString& name) const;

private:
    static constexpr int kSlots = 13;  // slot 0 is never used
    struct Entry {
        long Left = 0, Top = 0, Width = 0, Height = 0, FontSize = 0;
    };

    QString FormList;
    long FormCount = 0;
    QString FormNames[kSlots];
    long FormWidths[kSlots] = {};
    long FormHeights[kSlots] = {};
    double FormFontSizes[kSlots] = {};
    std::vector<Entry> Ctl[kSlots];
};

}  // namespace parlino::app
