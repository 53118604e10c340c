// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/first_show.h"

#include <QScreen>
#include <QWidget>

namespace parlino::app {

void ShowMaximisedAtOnce(QWidget& window) {
    // With a window manager the maximised state decides the size before the window maps;
    // without one nobody would act on it, so the window asks for that size itself.
    if (const QScreen* screen = window.screen()) window.setGeometry(screen->availableGeometry());
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
    window.show();
}

}  // namespace parlino::app
