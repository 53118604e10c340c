// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's resizing: what the resizer reads and sets, and the resize handler that
// lays the card rows out again for the new size.
#include <QAction>
#include <QMenu>

#include "app/form1.h"
#include "display/painted_once.h"
#include "display/twips.h"

namespace parlino::app {

QSizeF Form1::FormSize() const {
    return {client_->width() * display::kTwipsPerPixel,
            client_->height() * display::kTwipsPerPixel};
}

double Form1::FormFontSize() const {
    return client_->font().pointSizeF();
}

void Form1::SetFormFontSize(double points) {
    if (points <= 0) return;
    QFont f = client_->font();
    f.setPointSizeF(points);
    client_->setFont(f);
}

QList<QObject*> Form1::FormControls() const {
    QList<QObject*> controls = designControls_;
    controls << designMenus_;
    for (std::size_t i = 1; i < view_->Remote().size(); ++i) {
        controls << view_->Remote()[i] << view_->Local()[i];
    }
    for (std::size_t i = 1; i < view_->UpPile().size(); ++i) controls << view_->UpPile()[i];
    // Meld images come and go during play, after the layout was recorded.
    for (std::size_t i = 1; i < view_->Meld().size(); ++i) controls << view_->Meld()[i];
    return controls;
}

void Form1::Form_Resize() {
    // The window's inside is painted once, whole, when the controls are in their new places
    // (a top-level resize repaints all of it in any case).
    const display::PaintedOnce resizing(client_);
    game_.Event("Form_Resize", [&] {
        const bool recorded = resizer_.Recorded(FormName());
        resizer_.ResizeForm(*this);
        // The layout is recorded against the design size, so a window that first shows at
        // any other size (a window manager may map it maximised) is scaled at once.
        if (!recorded && resizer_.Recorded(FormName()) && FormSize() != LayoutSize()) {
            resizer_.ResizeForm(*this);
        }
    });
    game_.Event("RepositionMelds", [&] { view_->RepositionMelds(); });
    game_.AfterResize();
    rtbConvo->ColorizeRTB();
    OneMenuFont();
    PlaceMarks();
    UpdateSendEnabled();
    if (picturesPrepared_) PreparePictures();
}

void Form1::PreparePictures() {
    picturesPrepared_ = true;
    std::vector<QSize> sizes = view_->PictureSizes();
    sizes.push_back(display::PixelSize(*imgStack));
    deck_->Prepare(sizes);
}

}  // namespace parlino::app
