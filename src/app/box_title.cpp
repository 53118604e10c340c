// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/box_title.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpacerItem>

namespace parlino::app {

namespace {

// A title bar's icon, its three buttons and its margins, with some to spare: a message box
// allows only 50 pixels beside the text, and the title shows cut.
constexpr int kTitleBarRoom = 170;
// The margins of a box's layout on both sides, at most.
constexpr int kMargins = 24;

}  // namespace

QString BoxTitle(const std::string& title) {
    return title.empty() ? kProgramName : QString::fromStdString(title);
}

int TitleRoom(const QWidget& box) {
    QFont bold = box.font();
    bold.setBold(true);
    // Title bars often use a larger font than the box's own.
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    return QFontMetrics(bold).horizontalAdvance(box.windowTitle()) + kTitleBarRoom;
}

void FitTitle(QWidget& box) {
    const int room = TitleRoom(box);
    // A message box sets its own fixed size from its layout when shown; the layout must ask
    // for the room.
    if (auto* message = qobject_cast<QMessageBox*>(&box)) {
        if (auto* grid = qobject_cast<QGridLayout*>(message->layout())) {
            grid->addItem(new QSpacerItem(room, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                          grid->rowCount(), 0, 1, grid->columnCount());
        }
        return;
    }
    // An input box sizes itself to its layout, whatever its own minimum: its text line asks
    // for the room, less the box's margins.
    if (qobject_cast<QInputDialog*>(&box)) {
        if (auto* line = box.findChild<QLineEdit*>()) line->setMinimumWidth(room - kMargins);
    }
    if (box.minimumWidth() < room) box.setMinimumWidth(room);
}

}  // namespace parlino::app
