// SPDX-License-Identifier: GPL-3.0-or-later
// The resuming link's front over Qt: its timer and clock, and hooks where the window or the
// bot gives the public table and shows the wait.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

#include "resume/resume_front.h"
#include "resume/resume_link.h"

namespace parlino {

class ResumeEdge : public QObject, public resume::ResumeFront {
    Q_OBJECT
public:
    explicit ResumeEdge(QObject* parent = nullptr);
    void SetLink(resume::ResumeLink* link) { link_ = link; }

    std::function<secure::Bytes()> publicTable;
    std::function<void(bool)> onWait;
    std::function<void(const std::string&)> onCountdown;
    std::function<void(const std::string&)> onLog;

    secure::Bytes PublicTable() override;
    void WaitChanged(bool waiting) override;
    void ShowCountdown(const std::string& text) override;
    void ResumeLog(const std::string& line) override;
    void StartResumeTimer(int ms) override;
    void StopResumeTimer() override;
    std::int64_t NowMs() override;

private:
    resume::ResumeLink* link_ = nullptr;
    QTimer timer_;
    QElapsedTimer clock_;
};

}  // namespace parlino
