// SPDX-License-Identifier: GPL-3.0-or-later
// The text of an error report, as the player sees it in the box and on the clipboard.
#pragma once

#include <string>

namespace parlino {

// The maintainer's address named in every report; a build setting.
std::string SupportAddress();

std::string ReportText(const std::string& procedure, int number, const std::string& description);

}  // namespace parlino
