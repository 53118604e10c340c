// SPDX-License-Identifier: GPL-3.0-or-later
// The window hosting as a player does it ("Be The Server"), with the real router discovery,
// for the home-router test: prints the line the window shows about the internet, saves a
// picture of the window, waits until standard input closes, then quits like File > Quit
// (SIGTERM, SIGINT and SIGHUP quit it as they quit the program).
//   window_host PICTURE.png SETTINGS.ini
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <iostream>

#include "app/form1.h"
#include "app/quit_on_signal.h"
#include "portmap/port_mapper.h"
#include "socket/socket.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: window_host PICTURE.png SETTINGS.ini\n";
        return 64;
    }
    QApplication app(argc, argv);
    const QString picture = argv[1];
    int code = 1;
    {
        parlino::tcpTalker talker;
        parlino::app::Form1Options options;
        options.listeningPort = [&talker] { return talker.ListeningPort(); };
        options.routerDiscovery = parlino::portmap::DiscoverRouter;
        options.settingsFile = argv[2];
        options.maximiseOnActivate = false;
        parlino::app::Form1 form(talker, std::move(options));
        talker.SetEvents(&form.game());
        const parlino::app::QuitOnSignal quitOnSignal(form);
        form.resize(1400, 800);
        form.show();
        form.findChild<QAction*>("mnuServer")->trigger();

        QString line;
        QObject::connect(&form.Forwarding(), &parlino::app::PortForwarding::lineChanged, &app,
                         [&line](const QString& shown, const QString&) { line = shown; });
        QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
            char buffer[64];
            if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) app.quit();
        });
        input.setEnabled(false);
        QTimer poll;
        int rounds = 0;
        QObject::connect(&poll, &QTimer::timeout, &app, [&] {
            const bool told = line.contains("reachable from the internet", Qt::CaseInsensitive);
            if (!told && ++rounds < 300) return;
            poll.stop();
            std::cout << line.toStdString() << std::endl;
            form.grab().save(picture);
            code = told ? 0 : 1;
            input.setEnabled(true);
        });
        poll.start(50);
        QApplication::exec();
        talker.SetEvents(nullptr);
        talker.Close(1);
        talker.Close(0);
    }
    return code;
}
