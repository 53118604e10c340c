// The computer opponent's Screen: no window. It answers Yes to every confirmation, counts
// refusals (a refused move is a fault of the bot), passes error reports and the end of the
// connection on as text, and tells its owner when a round or a game is over.
#pragma once

#include <functional>
#include <string>

#include "game/screen.h"

namespace parlino::bot {

extern const char* const kPeerGone;
extern const char* const kUnableToConnect;

class BotScreen : public Screen {
public:
    std::string host = "127.0.0.1";  // what the address box is answered with

    std::function<void(const std::string&)> onLog;     // a line for standard error
    std::function<void(const std::string&)> onResult;  // the result window's text
    std::function<void()> onEnd;                       // the program is to end

    int errors = 0;    // run-time errors the core reported
    int refusals = 0;  // moves the rules refused
    bool peerGone = false;
    bool connectFailed = false;
    bool ended = false;
    bool endedNow = false;  // at once, after an error report was answered No (never here)

    int MsgBox(const std::string& text, Buttons buttons, const std::string& title,
               Icon icon) override;
    std::string InputBox(const std::string&, const std::string&, const std::string&) override {
        return host;
    }
    // The bot's own think time already lets a person follow, so the core's pauses are skipped.
    void Pause(int) override {}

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

    void ShowResult(const std::string& text) override {
        if (onResult) onResult(text);
    }
    void AddChatLine(const std::string&) override {}
    void SetClipboard(const std::string&) override {}
    void Unload() override;
    void EndProgram() override;

private:
    void Log(const std::string& line) {
        if (onLog) onLog(line);
    }
};

}  // namespace parlino::bot
