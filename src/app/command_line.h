// SPDX-License-Identifier: GPL-3.0-or-later
// What the window accepts on its command line: --help, --version, and Qt's own options.
#pragma once

#include <optional>
#include <string>

namespace parlino::app {

// Answers --help or --version (anywhere on the line) and gives the exit code, or nothing when
// the window is to start. Called before Qt starts, so that both answer without a display.
std::optional<int> AnswerCommandLine(int argc, char** argv);

// Once QApplication has taken its own options out of argv: refuses whatever is left with a
// message on standard error and gives the exit code, or nothing when nothing is left. The
// window has no use for an argument, and a mistyped option should not pass unnoticed.
std::optional<int> RefuseLeftArguments(int argc, char** argv);

std::string Usage();

constexpr int kExitUsage = 64;

}  // namespace parlino::app
