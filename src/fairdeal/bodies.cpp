// SPDX-License-Identifier: GPL-3.0-or-later
#include "fairdeal/bodies.h"

#include <optional>
#include <vector>

namespace parlino::fairdeal {

namespace {

// Turns fair-deal bodies into colon-separated text and back. Write picks the format by the
// variant's alternative; Parse checks length and prefix, splits the rest into fields and checks
// them by kind. Input that breaks a rule comes back as a BadBody with its reason rather than as an
// exception. The fields are views into the caller's text, while a parsed body holds its own
// copies.
constexpr std::string_view kPrefix = "P:FD:";

std::string PointHex(const Point& point) {
    return Hex(point.data(), point.size());
}

// One overload per alternative of Body: std::visit does not compile if a new alternative has none.
// The formats here and the checks in Parse must change together.
struct Writer {
    std::string operator()(const KeyBody& b) const { return "P:FD:KEY:" + PointHex(b.commitment); }
    std::string operator()(const DeckBody& b) const {
        std::string out = std::string("P:FD:DECK:") + (b.by_host ? "H" : "C") + ":" +
                          std::to_string(b.half) + ":";
        // The points follow one another without a separator; ParseDeck finds them again by their
        // fixed width.
        for (const Point& point : b.points) out += PointHex(point);
        return out;
    }
    std::string operator()(const OpenBody& b) const {
        return "P:FD:OPEN:" + std::to_string(b.position) + ":" + PointHex(b.unmasked);
    }
    std::string operator()(const ShowBody& b) const {
        return "P:FD:SHOW:" + std::to_string(b.position) + ":" + std::to_string(b.card);
    }
    std::string operator()(const SecretBody& b) const {
        return "P:FD:SECRET:" + Hex(b.secret.data(), b.secret.size());
    }
};

// Splits at every colon and keeps empty fields, so "OPEN:7:" gives "OPEN", "7" and "". The result
// has at least one field even for empty text, which Parse relies on when it takes the front.
std::vector<std::string_view> Fields(std::string_view text) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t colon = text.find(':', start);
        if (colon == std::string_view::npos) {
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, colon - start));
        start = colon + 1;
    }
}

// A position or a card: 0..51 in decimal, without sign or leading zero.
std::optional<int> Index(std::string_view field) {
    // Two digits at most keep the value below 100, so it cannot overflow. "0" and "51" pass; "",
    // "07" and "052" do not.
    if (field.empty() || field.size() > 2 || (field.size() == 2 && field[0] == '0'))
        return std::nullopt;
    int value = 0;
    for (char c : field) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value >= kDeckSize) return std::nullopt;
    return value;
}

Parsed ParseDeck(const std::vector<std::string_view>& f) {
    if (f.size() != 3) return BadBody{"a deck body has a side, a half and the points"};
    if (f[0] != "H" && f[0] != "C") return BadBody{"a deck body's side is H or C"};
    if (f[1] != "0" && f[1] != "1") return BadBody{"a deck body's half is 0 or 1"};
    // The exact length keeps every substr below in range: with 64 digits a point, the last starts
    // at 1600 and ends at 1664.
    if (f[2].size() != kHalfDeck * 2 * kPointSize)
        return BadBody{"a deck body holds exactly 26 points"};
    DeckBody deck;
    deck.by_host = f[0] == "H";
    deck.half = f[1] == "1" ? 1 : 0;
    for (int i = 0; i < kHalfDeck; ++i) {
        const auto point = PointFromHex(f[2].substr(i * 2 * kPointSize, 2 * kPointSize));
        if (!point) return BadBody{"point " + std::to_string(i) + " of a deck body is no point"};
        deck.points[i] = *point;
    }
    return deck;
}

}  // namespace

std::string Write(const Body& body) {
    return std::visit(Writer{}, body);
}

Parsed Parse(std::string_view text) {
    // A full deck body fits: 14 characters up to its points and 26 times 64 digits make 1678.
    if (text.size() > kMaxBody) return BadBody{"the body is longer than a fair-deal body can be"};
    if (text.substr(0, kPrefix.size()) != kPrefix) return BadBody{"not a fair-deal body"};
    std::vector<std::string_view> fields = Fields(text.substr(kPrefix.size()));
    const std::string_view kind = fields.front();
    // With the kind removed, the field counts below cover only the values: two for
    // "OPEN:7:<point>".
    fields.erase(fields.begin());
    if (kind == "DECK") return ParseDeck(fields);
    if (kind == "KEY" || kind == "SECRET") {
        if (fields.size() != 1) return BadBody{"a key or secret body holds one value"};
        if (kind == "KEY") {
            const auto point = PointFromHex(fields[0]);
            if (!point) return BadBody{"the key is no point"};
            return KeyBody{*point};
        }
        const auto scalar = ScalarFromHex(fields[0]);
        if (!scalar) return BadBody{"the secret is no scalar"};
        return SecretBody{*scalar};
    }
    if (kind == "OPEN" || kind == "SHOW") {
        if (fields.size() != 2) return BadBody{"an open or show body holds a position and a value"};
        const auto position = Index(fields[0]);
        if (!position) return BadBody{"no such position"};
        if (kind == "SHOW") {
            const auto card = Index(fields[1]);
            if (!card) return BadBody{"no such card"};
            return ShowBody{*position, *card};
        }
        const auto point = PointFromHex(fields[1]);
        if (!point) return BadBody{"the unmasking is no point"};
        return OpenBody{*position, *point};
    }
    return BadBody{"unknown fair-deal body"};
}

}  // namespace parlino::fairdeal
