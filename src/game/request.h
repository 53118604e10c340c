// SPDX-License-Identifier: GPL-3.0-or-later
// What the game asks of its front end and waits for without waiting: a message box, the
// input box, a pause, and whether to play again once the computer opponent has left. The
// game hands a request as the last act of a step; the rest of the step runs when the
// answer comes back (Screen::Ask, Game::Answered).
#pragma once

#include <string>
#include <utility>

namespace parlino {

enum class Buttons { Ok, YesNo };
enum class Icon { None, Exclamation, Critical };
enum Answer : int { kAnswerOk = 1, kAnswerYes = 6, kAnswerNo = 7 };

struct Request {
    enum class Kind {
        Box,        // a modal message box: text, buttons, title, icon
        Input,      // the input box: text is the prompt, with a title and a default text
        Pause,      // holds the game still for a moment so the players can follow a card
        PlayAgain,  // after the box that says the opponent left: start a new game instead
    };
    Kind kind = Kind::Box;
    int id = 0;  // set by the game; the answer names it
    std::string text;
    Buttons buttons = Buttons::Ok;
    std::string title;
    Icon icon = Icon::None;
    std::string defaultText;
    int milliseconds = 0;

    static Request MessageBox(std::string text, Buttons buttons, std::string title, Icon icon) {
        Request r;
        r.text = std::move(text);
        r.buttons = buttons;
        r.title = std::move(title);
        r.icon = icon;
        return r;
    }
    static Request InputBox(std::string prompt, std::string title, std::string defaultText) {
        Request r;
        r.kind = Kind::Input;
        r.text = std::move(prompt);
        r.title = std::move(title);
        r.defaultText = std::move(defaultText);
        return r;
    }
    static Request Pause(int milliseconds) {
        Request r;
        r.kind = Kind::Pause;
        r.milliseconds = milliseconds;
        return r;
    }
    static Request PlayAgain() {
        Request r;
        r.kind = Kind::PlayAgain;
        return r;
    }
};

struct Reply {
    // Box: kAnswerOk, kAnswerYes or kAnswerNo; PlayAgain: kAnswerYes to start a new game.
    int answer = kAnswerOk;
    // Input: what was typed; empty for Cancel or a cleared box.
    std::string typed;
};

// The answer a front end that shows nothing gives: Yes to every question, OK to every
// message, nothing typed, the pause over at once, no new game.
inline Reply ReadyReply(const Request& request) {
    switch (request.kind) {
        case Request::Kind::Box:
            return {request.buttons == Buttons::YesNo ? kAnswerYes : kAnswerOk, {}};
        case Request::Kind::PlayAgain:
            return {kAnswerNo, {}};
        case Request::Kind::Input:
        case Request::Kind::Pause:
            break;
    }
    return {};
}

}  // namespace parlino
