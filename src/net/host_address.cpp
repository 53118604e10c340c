// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/host_address.h"

#include <algorithm>

#include "game/texts.h"
#include "net/chat_text.h"

namespace parlino {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A port from 1 to 65535 written in decimal digits only; 0 when it is not one.
int PortOf(const std::string& text) {
    // The five-character cap still fits 65535 and keeps std::stoi below from overflowing; on an
    // empty text it would throw.
    if (text.empty() || text.size() > 5) return 0;
    // std::stoi alone would accept a sign and stop at trailing letters, so "+80" and "80x" are
    // turned down here.
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return 0;
    }
    const int port = std::stoi(text);
    return port >= 1 && port <= 65535 ? port : 0;
}

}  // namespace

namespace {

HostAddress Split(const std::string& typed, int defaultPort) {
    std::size_t first = 0;
    std::size_t last = typed.size();
    while (first < last && IsBlank(typed[first])) ++first;
    while (last > first && IsBlank(typed[last - 1])) --last;
    const std::string text = typed.substr(first, last - first);
    // The whole trimmed text with the default port stands unless a branch below splits it, so
    // "[::1" or "name:99999" comes back uncut.
    HostAddress out{text, defaultPort, {}};
    if (text.empty()) return out;

    if (text.front() == '[') {
        const std::size_t close = text.find(']');
        if (close == std::string::npos || close == 1) return out;
        const std::string rest = text.substr(close + 1);
        if (rest.empty()) {
            out.host = text.substr(1, close - 1);
        } else if (rest.front() == ':' && PortOf(rest.substr(1)) != 0) {
            out.host = text.substr(1, close - 1);
            out.port = PortOf(rest.substr(1));
        }
        return out;
    }
    const std::size_t colon = text.find(':');
    // A second colon means the last group must not be taken for a port: "fe80::1" keeps the
    // default one.
    if (colon == std::string::npos || colon == 0 ||
        text.find(':', colon + 1) != std::string::npos) {
        return out;
    }
    if (const int port = PortOf(text.substr(colon + 1)); port != 0) {
        out.host = text.substr(0, colon);
        out.port = port;
    }
    return out;
}

}  // namespace

HostAddress ParseHostAddress(const std::string& typed, int defaultPort) {
    HostAddress out = Split(typed, defaultPort);
    // Measured after the split, so brackets and port do not count toward the limit.
    if (out.host.size() > kMaxHostName) {
        out.refused = text::kHostTooLong;
    } else if (HoldsHiddenCharacters(out.host)) {
        // Malformed UTF-8 ends up here too, since HoldsHiddenCharacters returns true for it.
        out.refused = text::kHostHasHiddenCharacters;
    }
    // Given an empty host, Game::ConnectTo returns before it touches the link.
    if (!out.refused.empty()) out.host.clear();
    return out;
}

}  // namespace parlino
