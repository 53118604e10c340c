// SPDX-License-Identifier: GPL-3.0-or-later
#include "bot/bot_screen.h"

#include "errors/report.h"
#include "game/texts.h"

namespace parlino::bot {

int BotScreen::MsgBox(const std::string& message, Buttons buttons, const std::string&, Icon) {
    // Error reports (counted as they are told) and the discard and quit confirmations.
    if (buttons == Buttons::YesNo) return kAnswerYes;
    // Once the peer is gone the box only says so; it refuses no move.
    if (peerGone) return kAnswerOk;
    // The two boxes that are no refusal have no typed call; they are told apart by their text.
    if (message == text::kUnableToConnect) {
        connectFailed = true;
        Log(message);
    } else if (message == text::kServerTooOld) {
        ++errors;
        Log(message);
    } else {
        ++refusals;
        Log("refused: " + message);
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
    Log(text::kPeerGone);
}

void BotScreen::OnPeerCutOff(int refused) {
    // The box that says so refuses no move of the bot's.
    peerGone = true;
    Log(text::kPeerKeepsRefused + " (" + std::to_string(refused) + " refused)");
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
