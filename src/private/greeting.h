// SPDX-License-Identifier: GPL-3.0-or-later
// The greeting: how two Parlino programs recognise each other before the deal. Its bodies are
// of the kind "P:", which the documented receiver drops without a word (it acts only on "M:",
// "S:", "s:" and "C:"), so a documented peer is not disturbed by them. The client announces
// the program, its protocol version and what it can do; the host answers with what it takes
// of that, or says why it does not play. Later extensions add a capability here.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace parlino::greeting {

inline const std::string kKind = "P:";
constexpr int kVersion = 1;
// The private table: the key exchange over the invitation code, then sealed records.
inline const std::string kPrivateTable = "cpace";
// The fair deal: the round dealt by the two-party shuffle, on the sealed records.
inline const std::string kFairDeal = "fair-deal";

struct Hello {
    int version = kVersion;
    std::vector<std::string> capabilities;
};

struct Welcome {
    int version = kVersion;
    std::vector<std::string> capabilities;  // those of the client's the host takes
    bool codeNeeded = false;                // the client must show the invitation code
    std::string sid;                        // the session's id for the key exchange, in hex
};

bool IsGreeting(const std::string& body);
bool Has(const std::vector<std::string>& capabilities, const std::string& capability);

std::string HelloBody(const Hello& hello);
std::optional<Hello> ParseHello(const std::string& body);
std::string WelcomeBody(const Welcome& welcome);
std::optional<Welcome> ParseWelcome(const std::string& body);
// The host does not play with this client; the reason is shown to its player.
std::string RefusedBody(const std::string& reason);
std::optional<std::string> ParseRefused(const std::string& body);

}  // namespace parlino::greeting
