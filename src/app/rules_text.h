// SPDX-License-Identifier: GPL-3.0-or-later
// The rules as the README gives them, for the window's "How to play".
#pragma once

#include <QString>

namespace parlino::app {

// The README's rules section (Markdown), from the copy built into the program.
QString RulesText();

// The section under heading (a "## " line) of a Markdown text, heading included; empty when
// there is none.
QString MarkdownSection(const QString& markdown, const QString& heading);

}  // namespace parlino::app
