// SPDX-License-Identifier: GPL-3.0-or-later
// A Screen for tests: records every call as one line of text and answers message boxes and
// input boxes from a script (Yes / OK and an empty address when the script has run out). It
// answers at once; with `late` set it keeps every request open until the test answers it
// (AnswerOldest), as a window does while the player reads the box.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/screen.h"

namespace parlino::testing {

class FakeScreen : public Screen {
public:
    std::vector<std::string> calls;
    std::vector<std::string> boxes;                 // the texts of message boxes, in order
    std::deque<int> answers;                        // for Yes/No boxes
    std::deque<std::string> inputs;                 // for the input box
    std::function<void(const std::string&)> onBox;  // runs inside every message box
    std::function<void()> onPause;                  // runs inside every pause
    std::vector<std::string> results;               // texts shown in the result window
    std::vector<ScoreBoard> roundBoards;            // the score board as each round ended
    // The typed outcomes, in order; kept apart from `calls`, whose order tests pin. A
    // benchmark that times the core alone switches the keeping off.
    bool keepOutcomes = true;
    std::vector<MoveEvent> moves;
    std::vector<RoundSummary> rounds;
    std::vector<GameResult> games;
    std::vector<ErrorReport> errors;
    int peerGone = 0;
    std::vector<DealKind> deals;
    std::vector<RulesBroken> rulesBroken;
    std::vector<RefusedBody> refusedBodies;
    int cutOff = 0;  // the refused bodies after which the connection was ended; 0: never
    int silentPeers = 0;
    std::vector<std::string> chat;
    std::string clipboard;
    ScoreBoard scores;
    StatusLine status;
    int stackPicture = 0;
    std::string cardsLeft;
    bool unloaded = false;
    bool playAgain = false;  // what the front end answers once the opponent has left
    bool endedNow = false;
    bool menusEnabled = true;
    bool late = false;
    // The requests handed and not yet answered (late only), each with its scripted answer.
    std::deque<std::pair<Request, Reply>> open;

    std::optional<Reply> Ask(const Request& request) override {
        Reply reply;
        switch (request.kind) {
            case Request::Kind::Box:
                reply.answer = MsgBox(request.text, request.buttons, request.title, request.icon);
                break;
            case Request::Kind::Input:
                reply.typed = InputBox(request.text, request.title, request.defaultText);
                break;
            case Request::Kind::Pause:
                Pause(request.milliseconds);
                break;
            case Request::Kind::PlayAgain:
                reply.answer = playAgain ? kAnswerYes : kAnswerNo;
                break;
        }
        if (!late) return reply;
        open.emplace_back(request, reply);
        return std::nullopt;
    }
    // Gives the game the answer to the oldest open request; false when none is open.
    template <typename G>
    bool AnswerOldest(G& game) {
        if (open.empty()) return false;
        const auto [request, reply] = open.front();
        open.pop_front();
        game.Answered(request.id, reply);
        return true;
    }

    int MsgBox(const std::string& text, Buttons buttons, const std::string& title, Icon icon) {
        calls.push_back("MsgBox|" + text + "|" + (buttons == Buttons::YesNo ? "YesNo" : "Ok") +
                        "|" + title + "|" + IconName(icon));
        boxes.push_back(text);
        if (onBox) onBox(text);
        if (buttons == Buttons::Ok) return kAnswerOk;
        if (answers.empty()) return kAnswerYes;
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    std::string InputBox(const std::string& prompt, const std::string& title,
                         const std::string& defaultText) {
        calls.push_back("InputBox|" + prompt + "|" + title + "|" + defaultText);
        if (inputs.empty()) return "";
        std::string s = inputs.front();
        inputs.pop_front();
        return s;
    }
    void Pause(int ms) {
        calls.push_back("Pause|" + std::to_string(ms));
        if (onPause) onPause();
    }
    void RefreshHands(char which) override {
        calls.push_back(std::string("RefreshHands|") + which);
    }
    void RefreshUpPile() override { calls.push_back("RefreshUpPile"); }
    void RefreshMelds() override { calls.push_back("RefreshMelds"); }
    void ShowScores(const ScoreBoard& board) override {
        scores = board;
        calls.push_back("ShowScores");
    }
    void ShowStatus(const StatusLine& s) override {
        status.Caption = s.Caption;
        if (s.Colour >= 0) status.Colour = s.Colour;
        if (s.FontScale > 0) status.FontScale = s.FontScale;
        calls.push_back("ShowStatus|" + s.Caption);
    }
    void SetStackPicture(int picture) override {
        stackPicture = picture;
        calls.push_back("SetStackPicture|" + std::to_string(picture));
    }
    void SetCardsLeft(const std::string& caption) override { cardsLeft = caption; }
    void SetUpPileBorder(int slot, int style) override {
        calls.push_back("SetUpPileBorder|" + std::to_string(slot) + "|" + std::to_string(style));
    }
    void SetLocalBorder(int slot, int style) override {
        calls.push_back("SetLocalBorder|" + std::to_string(slot) + "|" + std::to_string(style));
    }
    void SetConnectMenusEnabled(bool enabled) override {
        menusEnabled = enabled;
        calls.push_back(std::string("SetConnectMenusEnabled|") + (enabled ? "1" : "0"));
    }
    void ShowResult(const std::string& text) override {
        results.push_back(text);
        calls.push_back("ShowResult|" + text);
    }
    void AddChatLine(const std::string& line) override {
        chat.push_back(line);
        calls.push_back("AddChatLine|" + line);
    }
    void SetClipboard(const std::string& text) override { clipboard = text; }
    void Unload() override {
        unloaded = true;
        calls.push_back("Unload");
    }
    void EndProgram() override {
        endedNow = true;
        calls.push_back("EndProgram");
    }
    void OnMove(const MoveEvent& move) override {
        if (keepOutcomes) moves.push_back(move);
    }
    void OnRoundSettled(const RoundSummary& summary) override {
        rounds.push_back(summary);
        roundBoards.push_back(scores);
    }
    void OnGameOver(const GameResult& result) override { games.push_back(result); }
    void OnDealKind(DealKind kind) override { deals.push_back(kind); }
    void OnRulesBroken(const RulesBroken& broken) override { rulesBroken.push_back(broken); }
    void OnErrorReported(const ErrorReport& report) override { errors.push_back(report); }
    void OnPeerGone() override { ++peerGone; }
    void OnPeerBodyRefused(const RefusedBody& refused) override {
        refusedBodies.push_back(refused);
    }
    void OnPeerCutOff(int refused) override { cutOff = refused; }
    void OnSilentPeerLeft() override { ++silentPeers; }

    // How many calls start with the given text.
    int Count(const std::string& prefix) const {
        int n = 0;
        for (const auto& c : calls) n += c.rfind(prefix, 0) == 0;
        return n;
    }
    void Clear() {
        calls.clear();
        boxes.clear();
    }

private:
    static const char* IconName(Icon icon) {
        switch (icon) {
            case Icon::Exclamation:
                return "Exclamation";
            case Icon::Critical:
                return "Critical";
            default:
                return "None";
        }
    }
};

}  // namespace parlino::testing
