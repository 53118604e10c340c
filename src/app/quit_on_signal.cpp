// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/quit_on_signal.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "app/form1.h"

namespace parlino::app {

namespace {

// Carries a signal from its handler to the Qt event loop. The socket pair is global because a
// handler receives no object pointer, so one QuitOnSignal at a time can use it. The constructor
// makes the pair and the notifier before it installs the handlers.
int signalPair[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

void OnSignal(int signalNumber) {
    // The handler may interrupt code that is about to read errno, and write can change it.
    const int savedErrno = errno;
    const char byte = static_cast<char>(signalNumber);
    [[maybe_unused]] const ssize_t written = write(signalPair[1], &byte, 1);
    errno = savedErrno;
}

}  // namespace

QuitOnSignal::QuitOnSignal(Form1& form) : QObject(nullptr), form_(form) {
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPair) != 0) return;
    notifier_ = new QSocketNotifier(signalPair[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        if (read(signalPair[0], &byte, 1) != 1) return;
        notifier_->setEnabled(false);  // one quit is enough
        form_.Unload();
    });
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int s : kSignals) sigaction(s, &action, nullptr);
}

QuitOnSignal::~QuitOnSignal() {
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    // Handlers go first, so that no later signal writes to a closed descriptor.
    for (const int s : kSignals) sigaction(s, &action, nullptr);
    delete notifier_;
    notifier_ = nullptr;
    for (int& fd : signalPair) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
}

}  // namespace parlino::app
