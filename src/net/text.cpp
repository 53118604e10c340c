// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/text.h"

#include <utility>

namespace parlino {

// Helpers that pick message text apart and replace parts of it, with no state shared between them.
// ReadNumber stops at the first character that is not a digit, so "12x" gives 12 and "x" gives 0,
// but a value above 32767 ends in ThrowOverflow.
Integer ReadNumber(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > 32767) ThrowOverflow();
    }
    return static_cast<Integer>(value);
}

std::string TrimLeadingBlanks(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> items;
    std::size_t start = 0;
    for (;;) {
        const auto next = text.find(separator, start);
        if (next == std::string::npos) {
            // A text without the separator, even an empty one, comes back as one item, so the
            // result is never empty.
            items.push_back(text.substr(start));
            return items;
        }
        items.push_back(text.substr(start, next - start));
        start = next + 1;
    }
}

std::string From(const std::string& text, std::size_t from) {
    // A from of 0 wraps to the largest size_t and so gives an empty string.
    return from - 1 < text.size() ? text.substr(from - 1) : std::string();
}

void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
    // Built afresh rather than replaced in place, so that a text made of nothing but
    // matches costs its length and not its length squared.
    auto at = text.find(what);
    // An empty pattern matches without moving from forward, so the loop below would never end.
    if (what.empty() || at == std::string::npos) return;
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    for (; at != std::string::npos; at = text.find(what, from)) {
        out.append(text, from, at - from);
        out += with;
        // The search goes on behind the match in the old text, so inserted text is not matched
        // again: "a" to "aa" turns "aba" into "aabaa".
        from = at + what.size();
    }
    out.append(text, from, std::string::npos);
    text = std::move(out);
}

}  // namespace parlino
