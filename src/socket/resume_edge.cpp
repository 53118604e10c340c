// SPDX-License-Identifier: GPL-3.0-or-later
#include "socket/resume_edge.h"

namespace parlino {

// Lends the resuming link a single-shot Qt timer and a clock, hands a timeout back through OnTimer
// if a link is set, and passes its other calls to hooks, each of which may stay unset.
ResumeEdge::ResumeEdge(QObject* parent) : QObject(parent) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (link_) link_->OnTimer();
    });
    clock_.start();
}

secure::Bytes ResumeEdge::PublicTable() {
    return publicTable ? publicTable() : secure::Bytes{};
}

void ResumeEdge::WaitChanged(bool waiting) {
    if (onWait) onWait(waiting);
}

void ResumeEdge::ShowCountdown(const std::string& text) {
    if (onCountdown) onCountdown(text);
}

void ResumeEdge::ResumeLog(const std::string& line) {
    if (onLog) onLog(line);
}

void ResumeEdge::StartResumeTimer(int ms) {
    timer_.start(ms > 0 ? ms : 1);  // a tick of a sped-up wait can round down to nothing
}

void ResumeEdge::StopResumeTimer() {
    timer_.stop();
}

// Counts from construction, so only the difference between two readings means anything.
std::int64_t ResumeEdge::NowMs() {
    return clock_.elapsed();
}

}  // namespace parlino
