// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of parlino-bot.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bot/strategy.h"
#include "game/link.h"

namespace parlino::bot {

struct Options {
    bool serve = false;
    std::string host;   // --connect HOST
    int socketFd = -1;  // --socket-fd N: play as the client over this inherited connection
    int port = kGamePort;
    std::string bind;  // the address --serve listens on; empty: every interface
    int games = 0;     // 0: play until the peer leaves
    int thinkMs = 800;
    std::optional<std::uint64_t> seed;
    Level level = Level::Default;
    int samples = 0;    // --samples: the strong level's worlds per move; 0: by the think time
    int threads = 0;    // --threads: the strong level's search threads; 0: the default
    std::string trace;  // file for the per-message digests; empty: none
    // With --serve, ask the router to forward the port from the internet.
    bool portMapping = true;
    // --code: the invitation code; with --serve empty makes a fresh one.
    std::string code;
    bool help = false;
    bool version = false;
};

// The options, or an error text that names what is wrong.
struct Parsed {
    Options options;
    std::string error;
};

Parsed ParseOptions(const std::vector<std::string>& args);

std::string Usage();

// Exit codes.
constexpr int kExitClean = 0;
constexpr int kExitFault = 1;  // an error was reported, a move was refused, or the bot was stuck
constexpr int kExitNoGame =
    2;  // the connection failed, or the peer left before the games were played
constexpr int kExitUsage = 64;

}  // namespace parlino::bot
