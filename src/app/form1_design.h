// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's design as data: every control in design order with its kind, container,
// place in twips, design text and settings, and the menu bar by level. The window builds
// itself from these tables; the resizer records the controls in the same order.
#pragma once

namespace parlino::app {

enum class ControlKind { TextBox, Button, Frame, Label, Image, RichText };

struct ControlDesign {
    const char* name;
    ControlKind kind;
    const char* container;  // nullptr: the window's inside
    double left, top, width, height;
    const char* text;
    double points = 0;  // 0: the window's default font
    bool bold = false;
    bool boxed = false;  // centred, thin border, the system's window colours
    bool centred = false;
};

// clang-format off
inline constexpr ControlDesign kControls[] = {
    {"txtSay",            ControlKind::TextBox,  nullptr,        120, 7920, 3255, 735,  ""},
    {"cmdSend",           ControlKind::Button,   nullptr,        3480, 8160, 615, 375,  "Send"},
    {"frmScores",         ControlKind::Frame,    nullptr,        8280, 0, 3135, 1455,   "Scores"},
    {"lblTotGamesPlayed", ControlKind::Label,    "frmScores",    120, 240, 2895, 255,   "Total Games Played:", 9.75},
    {"lblLocalScore",     ControlKind::Label,    "frmScores",    120, 480, 2895, 255,   "Your Score:", 9.75},
    {"lblRemoteScore",    ControlKind::Label,    "frmScores",    120, 720, 2895, 255,   "Your Opponent's Score:", 9.75},
    {"lblFloat",          ControlKind::Label,    "frmScores",    120, 960, 2895, 255,   "", 9.75},
    {"frUpPile",          ControlKind::Frame,    nullptr,        1200, 1560, 10215, 1335, "UpPile"},
    {"imgUpPile",         ControlKind::Image,    "frUpPile",     120, 120, 855, 1215,   ""},
    {"frRemoteHand",      ControlKind::Frame,    nullptr,        3120, 360, 5040, 1095, "Your Opponent's Hand"},
    {"imgRemote",         ControlKind::Image,    "frRemoteHand", 120, 240, 615, 735,    ""},
    {"frLocalHand",       ControlKind::Frame,    nullptr,        120, 6360, 11295, 1215, "Your Hand"},
    {"imgLocal",          ControlKind::Image,    "frLocalHand",  120, 120, 1095, 1575,  ""},
    {"frTable",           ControlKind::Frame,    nullptr,        120, 3000, 11295, 3375, "Table"},
    {"imgMeld",           ControlKind::Image,    "frTable",      240, 360, 735, 1215,   ""},
    {"rtbConvo",          ControlKind::RichText, nullptr,        4320, 7655, 7095, 1000, ""},
    {"Label1",            ControlKind::Label,    nullptr,        120, 7680, 2055, 255,  "Chat with Opponent:"},
    {"imgStack",          ControlKind::Image,    nullptr,        240, 1660, 855, 1215,  ""},
    {"lblScores",         ControlKind::Label,    nullptr,        3360, 0, 4575, 255,    "Become server or client to begin new game", 0, false, true},
    {"lblStatus",         ControlKind::Label,    nullptr,        240, 120, 2655, 495,   "", 9.75, true, true},
    {"lblCardsleft",      ControlKind::Label,    nullptr,        120, 1320, 975, 255,   "", 0, false, false, true},
};
// clang-format on

struct MenuDesign {
    const char* name;
    const char* parent;  // nullptr: the menu bar
    const char* caption;
    bool submenu = false;
    bool checkable = false;
};

// clang-format off
inline constexpr MenuDesign kMenus[] = {
    {"mnuFile",     nullptr,      "File",                true},
    {"mnuConnect",  "mnuFile",    "Connect",             true},
    {"mnuServer",   "mnuConnect", "Be The Server"},
    {"mnuClient",   "mnuConnect", "Connect to a server"},
    {"mnuQuit",     "mnuFile",    "Quit"},
    {"mnuOptions",  nullptr,      "Options",             true},
    {"mnuWarnMeld", "mnuOptions", "Warn if Meldable",    false, true},
    {"mnuHelp",     nullptr,      "Help",                true},
    {"mnuAbout",    "mnuHelp",    "No Help For You!"},
};
// clang-format on

}  // namespace parlino::app
