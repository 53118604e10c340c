// SPDX-License-Identifier: GPL-3.0-or-later
// The options that tie the window to the real socket and the real router, as main() starts
// the program (and the start-up benchmark does the same).
#pragma once

#include "app/form1.h"
#include "socket/socket.h"

namespace parlino::app {

inline Form1Options ProgramOptions(tcpTalker& talker, PrivateTable* table = nullptr,
                                   TableEdge* edge = nullptr,
                                   resume::ResumeLink* resumeLink = nullptr,
                                   ResumeEdge* resumeEdge = nullptr) {
    Form1Options options;
    options.resumeLink = resumeLink;
    options.resumeEdge = resumeEdge;
    options.privateTable = table;
    options.tableEdge = edge;
    options.listeningPort = [&talker] { return talker.ListeningPort(); };
    options.routerDiscovery = portmap::DiscoverRouter;
    options.useConnectedDescriptor = [&talker](int descriptor) {
        talker.UseConnectedDescriptor(descriptor);
    };
    return options;
}

}  // namespace parlino::app
