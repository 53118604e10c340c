// SPDX-License-Identifier: GPL-3.0-or-later
// The port-mapping code on its own, for the home-router test: maps a port, prints the outcome,
// holds the mapping until standard input closes, then removes it and says so.
//   portmap_probe PORT [--upnp-only | --natpmp-only] [--lease SECONDS] [--discovery-ms MS]
//                 [--check-ms MS] [--retry-ms MS]
#include <condition_variable>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>

#include "portmap/port_mapper.h"

int main(int argc, char** argv) {
    using namespace parlino::portmap;
    if (argc < 2) {
        std::cerr << "usage: portmap_probe PORT [--upnp-only|--natpmp-only] [--lease S]"
                     " [--discovery-ms MS] [--check-ms MS] [--retry-ms MS]\n";
        return 64;
    }
    const int port = std::atoi(argv[1]);
    Settings settings;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--upnp-only") {
            settings.natpmp = false;
        } else if (a == "--natpmp-only") {
            settings.upnp = false;
        } else if (a == "--lease" && i + 1 < argc) {
            settings.leaseSeconds = std::atoi(argv[++i]);
        } else if (a == "--discovery-ms" && i + 1 < argc) {
            settings.discoveryMs = std::atoi(argv[++i]);
        } else if (a == "--check-ms" && i + 1 < argc) {
            settings.checkMs = std::atoi(argv[++i]);
        } else if (a == "--retry-ms" && i + 1 < argc) {
            settings.retryMs = {std::atoi(argv[++i])};
        } else {
            std::cerr << "portmap_probe: unknown option " << a << "\n";
            return 64;
        }
    }
    std::mutex mutex;
    std::condition_variable told;
    std::optional<Outcome> first;
    PortMapper mapper(settings);
    mapper.Start(port, [&](const Outcome& o) {
        std::lock_guard lock(mutex);
        if (first) {
            std::cout << o.Text() << std::endl;
            return;
        }
        first = o;
        told.notify_all();
    });
    {
        std::unique_lock lock(mutex);
        told.wait(lock, [&] { return first.has_value(); });
        std::cout << first->method << ": " << first->Text() << std::endl;
    }
    std::string ignored;
    while (std::getline(std::cin, ignored)) {
    }
    if (const auto removed = mapper.Stop()) std::cout << removed->Text() << std::endl;
    return first->status == Status::Mapped ? 0 : 1;
}
