// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"

#include <iostream>

#include "parlino_config.h"

namespace parlino::app {

// The first match in order wins: "--version --help" prints only the version. Unknown words are
// passed over here, since Qt's own options are still among them.
std::optional<int> AnswerCommandLine(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << Usage();
            return 0;
        }
        if (a == "--version") {
            std::cout << "parlino " PARLINO_VERSION "\n";
            return 0;
        }
    }
    return std::nullopt;
}

// Qt lowers argc as it removes its options, so below 2 only the program's name is left. After
// "-style fusion --foo", argc is 2 and '--foo' is reported; of several leftovers only the first is
// named.
std::optional<int> RefuseLeftArguments(int argc, char** argv) {
    if (argc < 2) return std::nullopt;
    std::cerr << "parlino: unknown option '" << argv[1] << "'\nTry 'parlino --help'.\n";
    return kExitUsage;
}

// The raw string prints its line breaks and indentation as they stand.
std::string Usage() {
    return R"(parlino: two-player rummy for two machines joined by one TCP connection (port 8895).

  parlino [options]

Options:
  --help         this text
  --version      print the program's name and version

Qt's own options are accepted as well, among them -platform NAME, -display DISPLAY (X11),
-style STYLE and -reverse. Everything else is chosen in the window: File > Connect hosts a
game, joins one, or starts the computer opponent (parlino-bot).

Exit status: 0 once the window has closed (after an error report answered No as well); 64 for
a bad command line.
)";
}

}  // namespace parlino::app
