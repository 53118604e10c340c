// SPDX-License-Identifier: GPL-3.0-or-later
// The titles of the window's boxes as the player reads them: the program's name where a box
// has no title of its own, and every box wide enough for the window system to show its
// title whole beside its own buttons.
#pragma once

#include <QString>
#include <QWidget>
#include <string>

namespace parlino::app {

// The name the boxes show when they are given no title.
inline const QString kProgramName = "Parlino";

QString BoxTitle(const std::string& title);
// The width a box needs for its title: the text in a title bar's bold font, and room for the
// window system's icon and buttons.
int TitleRoom(const QWidget& box);
// Widens the box (a message box, an input box once its text line is there, or any dialog) to
// its title's room; a box already wider keeps its width.
void FitTitle(QWidget& box);

}  // namespace parlino::app
