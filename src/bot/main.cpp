// SPDX-License-Identifier: GPL-3.0-or-later
// parlino-bot: the computer opponent as a program of its own.
#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "bot/bot_runner.h"
#include "bot/options.h"
#include "parlino_config.h"

namespace {

// SIGINT and SIGTERM arrive through a pipe, so the run ends in the event loop like any other
// end and removes its port mapping on the way. The first one also sets an alarm: a run that
// has not ended by then (its event loop no longer turns) ends at once with the status the
// signal asked for. Once the event loop is over the signals have their default effect.
int signalPipe[2] = {-1, -1};
constexpr int kSignals[] = {SIGINT, SIGTERM};
// Far more than the orderly end takes, removing the port mapping included.
constexpr unsigned kSignalGraceSeconds = 5;
volatile std::sig_atomic_t firstSignal = 0;

void OnSignal(int signalNumber) {
    const int savedErrno = errno;
    if (firstSignal == 0) {
        firstSignal = signalNumber;
        alarm(kSignalGraceSeconds);
    }
    const char byte = static_cast<char>(signalNumber);
    [[maybe_unused]] const ssize_t written = write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}

void OnGraceOver(int) {
    _exit(128 + firstSignal);
}

void HandleSignals(void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    for (const int s : kSignals) sigaction(s, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace parlino::bot;
    const Parsed parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.options.help) {
        std::cout << Usage();
        return kExitClean;
    }
    if (parsed.options.version) {
        std::cout << "parlino-bot " PARLINO_VERSION "\n";
        return kExitClean;
    }
    if (!parsed.error.empty()) {
        std::cerr << "parlino-bot: " << parsed.error << "\nTry 'parlino-bot --help'.\n";
        return kExitUsage;
    }
    QCoreApplication app(argc, argv);
    Runner runner(parsed.options, std::cout, std::cerr);
    QObject::connect(&runner, &Runner::finished, &app,
                     [](int code) { QCoreApplication::exit(code); });
    if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return kExitFault;
    QSocketNotifier signalNotifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &runner, [&runner] {
        char byte = 0;
        if (read(signalPipe[0], &byte, 1) == 1) runner.Interrupt(byte);
    });
    HandleSignals(OnSignal);
    // Left in place to the very end: a signal's alarm also bounds what comes after the loop.
    struct sigaction grace = {};
    grace.sa_handler = OnGraceOver;
    sigemptyset(&grace.sa_mask);
    sigaction(SIGALRM, &grace, nullptr);
    runner.Start();
    const int code = runner.Finished() ? runner.ExitCode() : QCoreApplication::exec();
    HandleSignals(SIG_DFL);
    return code;
}
