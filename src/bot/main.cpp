// SPDX-License-Identifier: GPL-3.0-or-later
// parlino-bot: the computer opponent as a program of its own.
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
// end and removes its port mapping on the way.
int signalPipe[2] = {-1, -1};

void OnSignal(int signalNumber) {
    const int savedErrno = errno;
    const char byte = static_cast<char>(signalNumber);
    [[maybe_unused]] const ssize_t written = write(signalPipe[1], &byte, 1);
    errno = savedErrno;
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
    if (pipe(signalPipe) != 0) return kExitFault;
    QSocketNotifier signalNotifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &runner, [&runner] {
        char byte = 0;
        if (read(signalPipe[0], &byte, 1) == 1) runner.Interrupt(byte);
    });
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    runner.Start();
    if (runner.Finished()) return runner.ExitCode();
    return QCoreApplication::exec();
}
