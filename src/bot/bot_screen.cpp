#include "bot/bot_screen.h"

#include "errors/report.h"

namespace parlino::bot {

const char* const kPeerGone = "Your opponent just disappeared. Sorry.";
const char* const kUnableToConnect = "Unable to Connect.";

int BotScreen::MsgBox(const std::string& text, Buttons buttons, const std::string&, Icon) {
    // Error reports (counted as they are told) and the discard and quit confirmations.
    if (buttons == Buttons::YesNo) return kAnswerYes;
    // Once the peer is gone the box only says so; it refuses no move.
    if (peerGone) return kAnswerOk;
    if (text == kUnableToConnect) {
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

void BotScreen::OnErrorReported(const ErrorReport& report) {
    ++errors;
    // Carry on, as a player who wants to finish the game would: the box is answered Yes.
    Log(ReportText(report.procedure, report.number, report.description));
}

void BotScreen::OnPeerGone() {
    if (peerGone) return;
    peerGone = true;
    Log(kPeerGone);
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
