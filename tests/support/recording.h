// SPDX-License-Identifier: GPL-3.0-or-later
// The recorded games (tests/net/recorded): their lines read back, and each side's recorded
// moves made again as its own clicks.
#pragma once

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "net/text.h"
#include "support/engine_pair.h"

namespace parlino::testing {

// Turns a recording into Line records that can drive an engine pair. Load keeps messages and round
// ends in file order, ScriptDeals queues the card codes of the shuffles, and Play repeats one
// message as clicks on the side it is given. The codes have to be queued before the deck is drawn
// from. A Line is either kind: a round end leaves from and body empty, so Play does nothing with
// it.
struct Line {
    std::string from, body;  // a message
    int round = 0;           // or a round end
    int serverResult = 0, serverTotal = 0, clientResult = 0, clientTotal = 0;
    bool gameOver = false;
    std::string winner;
};

// A file that cannot be opened gives an empty list, not an error.
inline std::vector<Line> Load(const std::string& name) {
    std::ifstream in(std::string(PARLINO_RECORDINGS) + "/" + name);
    const std::regex message(R"re(\{"from": "(\w+)", "body": "([^"]*)"\})re");
    const std::regex roundEnd(
        R"re("round_end": (\d+), "server": \{"result": (-?\d+), "total": (-?\d+)\}, "client": \{"result": (-?\d+), "total": (-?\d+)\}, "game_over": (true|false)(, "winner": "(\w+)")?)re");
    std::vector<Line> lines;
    std::string text;
    std::smatch m;
    while (std::getline(in, text)) {
        Line line;
        if (std::regex_search(text, m, message)) {
            line.from = m[1];
            line.body = m[2];
        } else if (std::regex_search(text, m, roundEnd)) {
            line.round = std::stoi(m[1]);
            line.serverResult = std::stoi(m[2]);
            line.serverTotal = std::stoi(m[3]);
            line.clientResult = std::stoi(m[4]);
            line.clientTotal = std::stoi(m[5]);
            line.gameOver = m[6] == "true";
            // Group 7 is the whole optional winner part and group 8 the name inside it; without a
            // winner this stays empty.
            line.winner = m[8];
        } else {
            // Lines of neither kind are dropped, so an index into the result is not a line number
            // of the file.
            continue;
        }
        lines.push_back(line);
    }
    return lines;
}

// Selects the listed cards that are in the local hand.
inline void Select(Side& side, const std::string& list) {
    for (const std::string& item : Split(list, ',')) {
        if (item.empty()) continue;
        const int at = HandPosition(side.game, ReadNumber(item));
        if (at >= 0) side.game.imgLocal_MouseDown(at, 1);
    }
}

inline void Play(Side& side, const std::string& body) {
    Game& g = side.game;
    if (body.rfind("M:N:", 0) == 0) {
        g.imgStack_Click();
    } else if (body.rfind("M:U:", 0) == 0) {
        g.imgUpPile_Click(ReadNumber(body.substr(4)));
    } else if (body.rfind("M:D:", 0) == 0) {
        // Queued before the click, so that a Yes/No box raised during it finds its answer.
        side.screen.answers.push_back(kAnswerYes);
        g.imgLocal_MouseDown(HandPosition(g, ReadNumber(body.substr(4))), 2);
    } else if (body.rfind("M:M:N:", 0) == 0) {
        // Tested before the plain M:M: prefix, which would also match and read a column number out
        // of "N:".
        Select(side, body.substr(6));
        g.frTable_Click();
    } else if (body.rfind("M:M:", 0) == 0) {
        Select(side, body.substr(7));
        // The column takes two characters and the cards start after one separator: "M:M:03:12,25"
        // selects 12 and 25, then clicks image 3 * kMeldRows.
        g.imgMeld_Click(ReadNumber(body.substr(4, 2)) * kMeldRows);
    }
}

// The server's recorded shuffles, for its scripted deck.
inline void ScriptDeals(EnginePair& pair, const std::vector<Line>& lines) {
    for (const Line& line : lines) {
        if (line.body.rfind("s:", 0) != 0) continue;
        for (const std::string& item : Split(line.body.substr(2), ',')) {
            if (!item.empty()) pair.deckCodes.push_back(ReadNumber(item));
        }
    }
}

inline const char* const kRecordedGames[] = {"game-103.jsonl", "game-109.jsonl", "game-110.jsonl",
                                             "game-125.jsonl", "game-131.jsonl", "game-200.jsonl",
                                             "game-203.jsonl"};

}  // namespace parlino::testing
