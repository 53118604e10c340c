// Starts the program: the main window with its socket pair, until the window is unloaded.
#include <QApplication>
#include <utility>

#include "app/first_show.h"
#include "app/form1.h"
#include "net/socket.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("parlino");
    // What the window remembers between runs goes to ~/.config/parlino/parlino.conf.
    QApplication::setOrganizationName("parlino");
    QApplication::setDesktopFileName("parlino");
    int code = 0;
    {
        parlino::tcpTalker talker;
        parlino::app::Form1Options options;
        options.listeningPort = [&talker] { return talker.ListeningPort(); };
        options.routerDiscovery = parlino::portmap::DiscoverRouter;
        options.listenLocalOnly = [&talker](bool localOnly) {
            talker.SetListenAddress(localOnly ? QHostAddress::LocalHost : QHostAddress::Any);
        };
        parlino::app::Form1 form(talker, std::move(options));
        talker.SetEvents(&form.game());
        parlino::app::ShowMaximisedAtOnce(form);
        code = QApplication::exec();
        // The game goes with the window; the sockets must not report to it any more.
        talker.SetEvents(nullptr);
        talker.Close(1);
        talker.Close(0);
    }
    return code;
}
