// SPDX-License-Identifier: GPL-3.0-or-later
#include "private/invitation.h"

#include <cctype>

namespace parlino {

namespace {

// Turns what a player typed or pasted into an address and a code in one written form, and joins
// the two again for handing out. ParseInvitation cuts the text in two and leaves the code part to
// NormaliseCode, the rest to ParseHostAddress. Text that is no code gives an empty string, not an
// error.
const std::string kScheme = "parlino://";

char CodeChar(char typed) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(typed)));
    if (c == 'O') return '0';
    if (c == 'I' || c == 'L') return '1';
    for (const char* a = kCodeAlphabet; *a; ++a)
        if (*a == c) return c;
    // Zero is free to mean "no code character", as the digit '0' has the value 48.
    return 0;
}

std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

bool StartsWithScheme(const std::string& s) {
    if (s.size() < kScheme.size()) return false;
    // Only the typed side is lowered, so kScheme itself must stay in lower case.
    for (std::size_t i = 0; i < kScheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != kScheme[i]) return false;
    return true;
}

}  // namespace

std::string NormaliseCode(const std::string& typed) {
    std::string chars;
    for (char t : typed) {
        if (t == '-' || t == ' ') continue;
        const char c = CodeChar(t);
        // Tested before appending, so a ninth character rejects the whole text instead of being
        // cut off.
        if (c == 0 || chars.size() == kCodeLength) return {};
        chars += c;
    }
    if (chars.size() != kCodeLength) return {};
    return chars.substr(0, 4) + "-" + chars.substr(4);
}

std::string CodeSecret(const std::string& code) {
    std::string normal = NormaliseCode(code);
    if (normal.empty()) return {};
    normal.erase(4, 1);
    return normal;
}

std::string InvitationString(const std::string& addressWithPort, const std::string& code) {
    return code.empty() ? addressWithPort : addressWithPort + " " + code;
}

Invitation ParseInvitation(const std::string& typed, int defaultPort) {
    std::string text = Trim(typed);
    Invitation out;
    if (StartsWithScheme(text)) {
        text = text.substr(kScheme.size());
        const auto slash = text.find('/');
        if (slash != std::string::npos) {
            // A bad code after the slash leaves out.code empty; the address is still read.
            out.code = NormaliseCode(text.substr(slash + 1));
            text.erase(slash);
        }
        out.address = ParseHostAddress(text, defaultPort);
        return out;
    }
    // The code follows the address after a blank; a code typed as two groups of four has a
    // blank of its own.
    const auto blank = text.find_first_of(" \t");
    if (blank != std::string::npos) {
        const std::string code = NormaliseCode(text.substr(blank + 1));
        if (!code.empty()) {
            out.code = code;
            text = Trim(text.substr(0, blank));
        }
    }
    out.address = ParseHostAddress(text, defaultPort);
    return out;
}

}  // namespace parlino
