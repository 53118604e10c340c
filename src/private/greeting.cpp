// SPDX-License-Identifier: GPL-3.0-or-later
#include "private/greeting.h"

#include <algorithm>
#include <sstream>

namespace parlino::greeting {

namespace {

// Writes and reads the greeting's three bodies: HELLO, WELCOME and REFUSED. The first two are
// words in a fixed order, and their parsers give no value when the head, the word count or a field
// is wrong. The refusal is free text, which is cut and cleaned instead. The writers of HELLO and
// WELCOME do not check the parsers' limits, so the caller must keep its versions, capabilities and
// sid within them.
const std::string kProgram = "Parlino";
const std::string kHello = kKind + "HELLO ";
const std::string kWelcome = kKind + "WELCOME ";
const std::string kRefused = kKind + "REFUSED ";
constexpr std::size_t kMostCapabilities = 16;
constexpr std::size_t kLongestCapability = 24;
constexpr std::size_t kLongestReason = 200;

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// The dash keeps an empty list visible as a word; without it Words would find one field too few
// and the parser would refuse the body.
std::string Joined(const std::vector<std::string>& list) {
    std::string out;
    for (const std::string& c : list) out += (out.empty() ? "" : ",") + c;
    return out.empty() ? "-" : out;
}

bool PlainWord(const std::string& w) {
    return !w.empty() && w.size() <= kLongestCapability &&
           std::all_of(w.begin(), w.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
           });
}

std::optional<std::vector<std::string>> Capabilities(const std::string& field) {
    std::vector<std::string> out;
    if (field == "-") return out;
    std::size_t start = 0;
    // The <= lets a comma at the end count: for "cpace," the second round starts at 6, the field's
    // size, finds an empty word and refuses the list.
    while (start <= field.size()) {
        const auto comma = field.find(',', start);
        const std::string c =
            field.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // A seventeenth capability refuses the whole list; it is not cut to sixteen.
        if (!PlainWord(c) || out.size() == kMostCapabilities) return std::nullopt;
        out.push_back(c);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

std::optional<int> Version(const std::string& field) {
    // At most four digits, so stoi below can neither throw nor overflow. Leading zeros pass:
    // "0007" is version 7.
    if (field.empty() || field.size() > 4 ||
        !std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::stoi(field);
}

bool StartsWith(const std::string& body, const std::string& head) {
    return body.compare(0, head.size(), head) == 0;
}

}  // namespace

bool IsGreeting(const std::string& body) {
    return StartsWith(body, kKind);
}

bool Has(const std::vector<std::string>& capabilities, const std::string& capability) {
    return std::find(capabilities.begin(), capabilities.end(), capability) != capabilities.end();
}

std::string HelloBody(const Hello& hello) {
    return kHello + kProgram + " " + std::to_string(hello.version) + " " +
           Joined(hello.capabilities);
}

std::optional<Hello> ParseHello(const std::string& body) {
    if (!StartsWith(body, kHello)) return std::nullopt;
    const auto w = Words(body.substr(kHello.size()));
    // "Parlino 1 cpace,fair-deal" is three words and gives version 1 with two capabilities. An
    // extra word refuses the body, so something new has to travel as a capability.
    if (w.size() != 3 || w[0] != kProgram) return std::nullopt;
    const auto version = Version(w[1]);
    const auto caps = Capabilities(w[2]);
    if (!version || !caps) return std::nullopt;
    return Hello{*version, *caps};
}

std::string WelcomeBody(const Welcome& welcome) {
    return kWelcome + kProgram + " " + std::to_string(welcome.version) + " " +
           Joined(welcome.capabilities) + " " + (welcome.codeNeeded ? "code" : "open") + " " +
           (welcome.sid.empty() ? "-" : welcome.sid);
}

std::optional<Welcome> ParseWelcome(const std::string& body) {
    if (!StartsWith(body, kWelcome)) return std::nullopt;
    const auto w = Words(body.substr(kWelcome.size()));
    if (w.size() != 5 || w[0] != kProgram || (w[3] != "code" && w[3] != "open"))
        return std::nullopt;
    const auto version = Version(w[1]);
    const auto caps = Capabilities(w[2]);
    const bool sidIsHex =
        w[4] == "-" || (w[4].size() <= 64 && std::all_of(w[4].begin(), w[4].end(), [](char c) {
                            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
                        }));
    if (!version || !caps || !sidIsHex) return std::nullopt;
    // The dash that WelcomeBody writes for an empty sid is turned back into an empty string.
    return Welcome{*version, *caps, w[3] == "code", w[4] == "-" ? std::string() : w[4]};
}

std::string RefusedBody(const std::string& reason) {
    std::string r;
    // The text is cut to 200 bytes, and each parenthesis becomes a space, so neither appears in
    // the body sent.
    for (char c : reason.substr(0, kLongestReason)) r += c == '(' || c == ')' ? ' ' : c;
    return kRefused + r;
}

std::optional<std::string> ParseRefused(const std::string& body) {
    if (!StartsWith(body, kRefused)) return std::nullopt;
    std::string out;
    for (char c : body.substr(kRefused.size(), kLongestReason)) {
        const auto u = static_cast<unsigned char>(c);
        out += u >= 0x20 && u < 0x7f ? c : '?';
    }
    return out;
}

}  // namespace parlino::greeting
