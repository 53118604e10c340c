// SPDX-License-Identifier: GPL-3.0-or-later
// Events and the requests the game hands its front end. Every event runs to its end at once:
// where a procedure needs a box answered or a pause over, it hands the request as its last
// act and the rest of it runs when the answer comes back. While an answer is awaited the
// player's commands are refused and the link reads nothing, so a flood waits in the kernel;
// the requests of one moment are handed out one after another, in order. Run-time errors are
// reported and the procedure carries on with its next step.
#include <exception>

#include "errors/report.h"
#include "game/game.h"
#include "game/texts.h"

namespace parlino {

Game::Game(Screen& screen, Link& link)
    : screen_(screen), link_(link), random_(std::make_unique<ClockRandom>()) {}

void Game::Event(const char* name, const std::function<void()>& body) {
    if (ended_) return;
    Run(name, body);
}

void Game::Command(const char* name, const std::function<void()>& body) {
    // The box is modal, the pause keeps the table busy: the click does nothing.
    if (Waiting()) return;
    Event(name, body);
}

void Game::PlayCommand(const char* name, const std::function<void()>& body) {
    // The table is the one both sides had when the link went: a move now would be one the
    // other side has not seen, and a new connection would leave the game behind.
    if (link_.Interrupted()) return;
    Command(name, body);
}

void Game::Run(const char* procedure, const std::function<void()>& step) {
    const char* outer = std::exchange(procedure_, procedure);
    try {
        Guard(procedure, step);
    } catch (const Stop&) {
    }
    procedure_ = outer;
}

void Game::Guard(const char* procedure, const std::function<void()>& step) {
    try {
        step();
    } catch (const RuntimeError& e) {
        ReportError(procedure, e.Number(), e.Description());
    } catch (const Stop&) {
        throw;
    } catch (const std::bad_alloc&) {
        ReportError(procedure, 7, "Out of memory");
    } catch (const std::exception&) {
        ReportError(procedure, 5, "Invalid procedure call or argument");
    }
}

void Game::ReportError(const char* procedure, int number, const std::string& description) {
    if (number == 0) return;
    const std::string report = ReportText(procedure, number, description);
    screen_.OnErrorReported({procedure, number, description});
    screen_.SetClipboard(report);
    Ask(Request::MessageBox(report, Buttons::YesNo, text::kProgramErrorTitle, Icon::Critical),
        [this](const Reply& reply) {
            if (reply.answer == kAnswerNo) EndNow();
        });
}

void Game::Message(const std::string& text, const std::string& title,
                   const std::function<void()>& then) {
    Ask(Request::MessageBox(text, Buttons::Ok, title, Icon::None), [then](const Reply&) {
        if (then) then();
    });
}

void Game::Pause(const std::function<void()>& then) {
    Ask(Request::Pause(pauseMs_), [then](const Reply&) { then(); });
}

void Game::Ask(Request request, Then then) {
    if (ended_) return;
    request.id = ++lastRequest_;
    asks_.push_back({std::move(request), procedure_, std::move(then)});
    // In a fair round the link reads on (a bounded amount): the other program may be waiting
    // for the card it draws.
    if (!FairInPlay()) link_.HoldIncoming(true);
    // Behind another request it waits its turn; the one now running hands it out next.
    if (!handing_ && !handed_) HandOut();
}

void Game::HandOut(std::optional<Reply> answer) {
    handing_ = true;
    for (;;) {
        if (answer) TakeAnswer(*std::exchange(answer, std::nullopt));
        if (asks_.empty() || ended_ || handed_) break;
        handed_ = true;
        early_.reset();
        answer = screen_.Ask(asks_.front().request);
        if (!answer) answer = std::exchange(early_, std::nullopt);
        if (!answer) break;  // the front end answers later
    }
    handing_ = false;
    if (asks_.empty()) ReadOn();
}

void Game::Answered(int id, const Reply& reply) {
    if (asks_.empty() || !handed_ || asks_.front().request.id != id) return;
    if (handing_) {
        early_ = reply;  // from inside Screen::Ask: taken as soon as it returns
        return;
    }
    HandOut(reply);
}

void Game::TakeAnswer(const Reply& reply) {
    Asked asked = std::move(asks_.front());
    asks_.pop_front();
    handed_ = false;
    if (ended_ || !asked.then) return;
    Run(asked.procedure, [&] { asked.then(reply); });
}

void Game::ReadOn() {
    // An arrival being framed takes what came meanwhile itself, after the rest of its bytes.
    if (ended_ || framing_) return;
    if (!unread_.empty()) {
        Run("tcpTalker_DataArrival", [&] { DataArrival(std::exchange(unread_, {})); });
        return;
    }
    link_.HoldIncoming(false);
}

void Game::Unload() {
    ended_ = true;
    screen_.Unload();
    throw Stop{};
}

void Game::EndNow() {
    ended_ = true;
    screen_.EndProgram();
    throw Stop{};
}

}  // namespace parlino
