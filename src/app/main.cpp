// Starts the program: the main window with its socket pair, until the window is unloaded.
#include <QApplication>
#include <utility>

#include "app/first_show.h"
#include "app/form1.h"
#include "net/socket.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("parlino");
    QApplication::setDesktopFileName("parlino");
    int code = 0;
    {
        parlino::tcpTalker talker;
        parlino::app::Form1Options options;
        options.listeningPort = [&talker] { return talker.ListeningPort(); };
        parlino::app::Form1 form(talker, std::move(options));
        talker.SetGame(&form.game());
        parlino::app::ShowMaximisedAtOnce(form);
        code = QApplication::exec();
        // The game goes with the window; the sockets must not report to it any more.
        talker.SetGame(nullptr);
        talker.Close(1);
        talker.Close(0);
    }
    return code;
}
