// SPDX-License-Identifier: GPL-3.0-or-later
// One event at a time: every event runs its procedure to completion; socket events that
// arrive meanwhile (inside a message box or a pause) wait and run afterwards, in order.
// Run-time errors are reported and the procedure carries on with its next step.
#include <exception>

#include "errors/report.h"
#include "game/game.h"
#include "game/texts.h"

namespace parlino {

Game::Game(Screen& screen, Link& link)
    : screen_(screen), link_(link), random_(std::make_unique<ClockRandom>()) {}

void Game::Event(const char* name, const std::function<void()>& body) {
    if (ended_) return;
    // While an event runs the socket reads nothing: a box or a pause inside it would
    // otherwise let a flood pile up in memory.
    if (depth_ == 0) link_.HoldIncoming(true);
    ++depth_;
    try {
        Guard(name, body);
    } catch (const ProgramEnd&) {
    }
    --depth_;
    if (depth_ == 0) {
        RunPending();
        if (depth_ == 0 && !ended_) link_.HoldIncoming(false);
    }
}

void Game::RunPending() {
    if (draining_) return;
    draining_ = true;
    while (!pending_.empty() && !ended_) {
        Pending next = std::move(pending_.front());
        pending_.pop_front();
        switch (next.kind) {
            case Pending::Data:
                tcpTalker_DataArrival(next.index, next.data);
                break;
            case Pending::Close:
                tcpTalker_Close(next.index);
                break;
            case Pending::ConnectionRequest:
                tcpTalker_ConnectionRequest(next.index, next.requestId);
                break;
            case Pending::ConnectFailed:
                tcpTalker_ConnectFailed(next.index);
                break;
        }
    }
    draining_ = false;
}

bool Game::Defer(Pending event) {
    if (depth_ == 0) return false;
    pending_.push_back(std::move(event));
    return true;
}

void Game::Guard(const char* procedure, const std::function<void()>& step) {
    try {
        step();
    } catch (const RuntimeError& e) {
        ReportError(procedure, e.Number(), e.Description());
    } catch (const ProgramEnd&) {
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
    if (screen_.MsgBox(report, Buttons::YesNo, text::kProgramErrorTitle, Icon::Critical) ==
        kAnswerNo) {
        EndNow();
    }
}

void Game::Message(const std::string& text, const std::string& title) {
    screen_.MsgBox(text, Buttons::Ok, title, Icon::None);
}

void Game::Unload() {
    ended_ = true;
    screen_.Unload();
    throw ProgramEnd{};
}

void Game::EndNow() {
    ended_ = true;
    screen_.EndProgram();
    throw ProgramEnd{};
}

}  // namespace parlino
