// SPDX-License-Identifier: GPL-3.0-or-later
// Showing the main window for the first time.
#pragma once

class QWidget;

namespace parlino::app {

// Shows the window maximised from its first frame: it maps at the size it will have, so the
// first layout and paint are the full-size ones and none at the design size comes before.
// The window still sees its load, first resize and activation in their usual order; the
// maximising on activation then finds nothing left to do.
void ShowMaximisedAtOnce(QWidget& window);

}  // namespace parlino::app
