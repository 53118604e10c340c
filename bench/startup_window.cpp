// SPDX-License-Identifier: GPL-3.0-or-later
// The program's start-up as main() does it, up to the first full-size paint of the window.
// Prints the time from launch and the peak memory until then (see first_paint.h).
#include <QApplication>

#include "app/first_show.h"
#include "app/form1.h"
#include "app/program_options.h"
#include "first_paint.h"
#include "socket/socket.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("parlino");
    QApplication::setOrganizationName("parlino");
    parlino::tcpTalker talker;
    parlino::app::Form1 form(talker, parlino::app::ProgramOptions(talker));
    talker.SetEvents(&form.game());
    parlino::bench::FirstPaintReporter reporter(form);
    parlino::app::ShowMaximisedAtOnce(form);
    const int code = QApplication::exec();
    talker.SetEvents(nullptr);
    return code;
}
