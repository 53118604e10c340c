// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/dialog.h"

#include <QEvent>

#include "display/twips.h"

namespace parlino::app {

Dialog::Dialog(QWidget* parent)
    : QDialog(parent), label1_(new QLabel("Label1", this)), okButton_(new QPushButton("OK", this)) {
    setObjectName("Dialog");
    setWindowTitle("");
    setModal(false);
    // The measures are in twips; the cast drops any fraction of a pixel.
    const int width = static_cast<int>(6030 / display::kTwipsPerPixel);
    const int height = static_cast<int>(2145 / display::kTwipsPerPixel);
    setFixedSize(width, height);

    label1_->setObjectName("Label1");
    display::SetTwips(label1_, QRectF(240, 240, 5535, 1095));
    label1_->setAlignment(Qt::AlignCenter);
    label1_->setWordWrap(true);
    // Plain text keeps Qt from reading markup into an announced line.
    label1_->setTextFormat(Qt::PlainText);
    QFont big = label1_->font();
    big.setPointSizeF(24);
    label1_->setFont(big);

    okButton_->setObjectName("OKButton");
    display::SetTwips(okButton_, QRectF(2400, 1680, 1215, 375));
    okButton_->setDefault(true);
    connect(okButton_, &QPushButton::clicked, this, &Dialog::OKButton_Click);
    // QPushButton has no signal for losing the focus, so the dialog watches the button's events
    // instead.
    okButton_->installEventFilter(this);
}

// The focus goes to the button last, once the window is shown and active: the window closes itself
// only when the button loses a focus it held.
void Dialog::Announce(const QString& text) {
    label1_->setText(text);
    show();
    raise();
    activateWindow();
    okButton_->setFocus();
}

// The event is passed on after the hide, so the button still handles its own loss of focus.
bool Dialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == okButton_ && event->type() == QEvent::FocusOut) OKButton_LostFocus();
    return QDialog::eventFilter(watched, event);
}

// Hiding keeps the dialog and its label for the next Announce.
void Dialog::OKButton_Click() {
    hide();
}

void Dialog::OKButton_LostFocus() {
    hide();
}

}  // namespace parlino::app
