// SPDX-License-Identifier: GPL-3.0-or-later
#include "errors/report.h"

#include "parlino_config.h"

namespace parlino {

// Puts together the text of an error report, with SupportAddress feeding the address set at build
// time into ReportText's closing line.
std::string SupportAddress() {
    return PARLINO_SUPPORT_ADDRESS;
}

std::string ReportText(const std::string& procedure, int number, const std::string& description) {
    // Lines end in CR LF; a doubled one leaves a blank line, as around "6: Overflow".
    const std::string crlf = "\r\n";
    return "An error has occurred in " + procedure + ":" + crlf + crlf + std::to_string(number) +
           ": " + description + crlf + crlf +
           "Continue Program? (Choosing No will end the program.)" + crlf +
           "(Also, this error has been copied to the clipboard." + crlf +
           "Please paste into an email to " + SupportAddress() + ")";
}

}  // namespace parlino
