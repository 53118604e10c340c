// SPDX-License-Identifier: GPL-3.0-or-later
#include "bot/bot_screen.h"

#include "errors/report.h"
#include "game/link.h"
#include "game/texts.h"

namespace parlino::bot {

std::optional<Reply> BotScreen::Ask(const Request& request) {
    if (request.kind == Request::Kind::Input) return Reply{kAnswerOk, host};
    if (request.kind == Request::Kind::Box) Note(request);
    return ReadyReply(request);
}

void BotScreen::Note(const Request& box) {
    // Error reports (counted as they are told) and the discard and quit confirmations.
    if (box.buttons == Buttons::YesNo) return;
    // Once the peer is gone the box only says so; it refuses no move.
    if (peerGone) return;
    // The two boxes that are no refusal have no typed call; they are told apart by their text.
    if (box.text == text::kUnableToConnect) {
        connectFailed = true;
        Log(box.text);
    } else if (box.text == text::kServerTooOld) {
        ++errors;
        Log(box.text);
    } else {
        ++refusals;
        Log("refused: " + box.text);
    }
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

void BotScreen::OnConnecting(const std::string& host, int port) {
    // An IPv6 address with a port goes in brackets.
    connectingTo.clear();
    const bool bracket = port != kGamePort && port != 0 && host.find(':') != std::string::npos;
    if (bracket) connectingTo.push_back('[');
    connectingTo.append(host);
    if (bracket) connectingTo.push_back(']');
    if (port != kGamePort && port != 0) {
        connectingTo.push_back(':');
        connectingTo.append(std::to_string(port));
    }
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
