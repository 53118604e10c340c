#include "bot/bot_screen.h"

namespace parlino::bot {

const char* const kPeerGone = "Your opponent just disappeared. Sorry.";
const char* const kUnableToConnect = "Unable to Connect.";

int BotScreen::MsgBox(const std::string& text, Buttons buttons, const std::string& title, Icon) {
    if (title == "Program Error") {
        ++errors;
        Log(text);
        return kAnswerYes;  // carry on, as a player who wants to finish the game would
    }
    if (buttons == Buttons::YesNo) return kAnswerYes;  // discard and quit confirmations
    if (text == kPeerGone) {
        peerGone = true;
        Log(text);
    } else if (text == kUnableToConnect) {
        connectFailed = true;
        Log(text);
    } else if (text == "Server's version is too old") {
        ++errors;
        Log(text);
    } else {
        ++refusals;
        Log("refused: " + text);
    }
    return kAnswerOk;
}

void BotScreen::Unload() {
    ended = true;
    if (onEnd) onEnd();
}

void BotScreen::EndProgram() {
    ended = true;
    endedNow = true;
    if (onEnd) onEnd();
}

}  // namespace parlino::bot
