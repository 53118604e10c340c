// SPDX-License-Identifier: GPL-3.0-or-later
// A Screen that shows nothing and says Yes at once: the base of the headless front ends (the
// computer opponent, the benchmarks), which override only what they need to hear about.
#pragma once

#include <string>

#include "game/screen.h"

namespace parlino {

class SilentScreen : public Screen {
public:
    // Every request is answered at once, so the game goes straight on.
    std::optional<Reply> Ask(const Request& request) override { return ReadyReply(request); }
    void RefreshHands(char) override {}
    void RefreshUpPile() override {}
    void RefreshMelds() override {}
    void ShowScores(const ScoreBoard&) override {}
    void ShowStatus(const StatusLine&) override {}
    void SetStackPicture(int) override {}
    void SetCardsLeft(const std::string&) override {}
    void SetUpPileBorder(int, int) override {}
    void SetLocalBorder(int, int) override {}
    void SetConnectMenusEnabled(bool) override {}
    void ShowResult(const std::string&) override {}
    void AddChatLine(const std::string&) override {}
    void SetClipboard(const std::string&) override {}
    void Unload() override {}
    void EndProgram() override {}
};

}  // namespace parlino
