// SPDX-License-Identifier: GPL-3.0-or-later
// Starts the program: the main window with its socket pair, until the window is unloaded.
#include <QApplication>

#include "app/command_line.h"
#include "app/first_show.h"
#include "app/form1.h"
#include "app/program_options.h"
#include "app/quit_on_signal.h"
#include "parlino_config.h"
#include "socket/resume_edge.h"
#include "socket/socket.h"
#include "socket/table_edge.h"

int main(int argc, char* argv[]) {
    if (const auto code = parlino::app::AnswerCommandLine(argc, argv)) return *code;
    QApplication app(argc, argv);
    if (const auto code = parlino::app::RefuseLeftArguments(argc, argv)) return *code;
    QApplication::setApplicationName("parlino");
    // What the window remembers between runs goes to ~/.config/parlino/parlino.conf.
    QApplication::setOrganizationName("parlino");
    QApplication::setDesktopFileName(PARLINO_APP_ID);
    int code = 0;
    {
        parlino::tcpTalker talker;
        // The game talks through the private table, which talks through the socket.
        parlino::TableEdge edge;
        parlino::PrivateTable table(talker, edge);
        edge.SetTable(&table);
        // Between the game and the table: a dropped connection to another Parlino is made
        // again and the game goes on.
        parlino::ResumeEdge resumeEdge;
        parlino::resume::ResumeLink resume(table, resumeEdge);
        resumeEdge.SetLink(&resume);
        parlino::app::Form1 form(
            resume, parlino::app::ProgramOptions(talker, &table, &edge, &resume, &resumeEdge));
        resume.SetEvents(&form.game());
        table.SetEvents(&resume);
        talker.SetEvents(&table);
        const parlino::app::QuitOnSignal quitOnSignal(form);
        parlino::app::ShowMaximisedAtOnce(form);
        code = QApplication::exec();
        // The game goes with the window; the sockets must not report to it any more.
        // A game still going is ended on purpose: the other side is told not to wait.
        resume.SayGoodbye();
        QCoreApplication::processEvents();  // the goodbye goes out before the sockets close
        talker.SetEvents(nullptr);
        table.SetEvents(nullptr);
        resume.SetEvents(nullptr);
        talker.Close(1);
        talker.Close(0);
    }
    return code;
}
