// parlino-bot: the computer opponent as a program of its own.
#include <QCoreApplication>
#include <iostream>
#include <string>
#include <vector>

#include "bot/bot_runner.h"
#include "bot/options.h"
#include "parlino_config.h"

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
    runner.Start();
    if (runner.Finished()) return runner.ExitCode();
    return QCoreApplication::exec();
}
