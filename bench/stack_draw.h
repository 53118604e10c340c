// SPDX-License-Identifier: GPL-3.0-or-later
// A stack draw's round trip under the fair deal, as two ends on a connected TCP socket each:
// the drawer asks with the draw body, the other side takes its mask off the position and
// answers, the drawer takes its own mask off and looks the card up. The plain draw asks the
// same with a reply of the same length and no arithmetic on either end, for comparison.
#pragma once

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <numeric>
#include <optional>
#include <string>
#include <variant>

#include "fairdeal/bodies.h"
#include "fairdeal/party.h"

namespace parlino::bench {

inline const std::string kFairAsk = "(M:N:)";
inline const std::string kPlainAsk = "(X:N:)";

// Reads up to and with the frame's ")"; empty when the connection ends first.
inline std::string ReadFrame(int fd) {
    std::string frame;
    char c = 0;
    while (read(fd, &c, 1) == 1) {
        frame += c;
        if (c == ')') return frame;
    }
    return {};
}

inline void Write(int fd, const std::string& s) {
    if (write(fd, s.data(), s.size()) != static_cast<ssize_t>(s.size())) std::abort();
}

// "(" body ")", put together without a temporary the optimiser takes for an overlapping copy.
inline std::string Framed(const std::string& body) {
    std::string frame;
    frame.reserve(body.size() + 2);
    frame.push_back('(');
    frame.append(body);
    frame.push_back(')');
    return frame;
}

inline void NoDelay(int fd) {
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// Both sides' deal, made in one process: the host's party answers the draws; the client's
// secret is fixed, so that a drawer in another process can take its mask off too.
struct DrawDeal {
    fairdeal::Scalar clientSecret = *fairdeal::ScalarFromHex(
        "0700000000000000000000000000000000000000000000000000000000000000");
    fairdeal::Party host{fairdeal::Side::kHost};
    fairdeal::Scalar inverse = fairdeal::Invert(clientSecret);
    std::string plain;

    DrawDeal() {
        fairdeal::Order order;
        std::iota(order.begin(), order.end(), 0);
        fairdeal::Party client(fairdeal::Side::kClient, clientSecret, order);
        for (const std::string& body : host.Start())
            for (const std::string& reply : client.Receive(body).bodies) host.Receive(reply);
        plain = Framed(host.Open(0));
    }

    // Answers every ask on the socket until it ends or sends something else.
    void Answer(int fd) {
        for (int position = 0;; position = (position + 1) % fairdeal::kDeckSize) {
            const std::string ask = ReadFrame(fd);
            if (ask == kFairAsk) {
                Write(fd, Framed(host.Open(position)));
            } else if (ask == kPlainAsk) {
                Write(fd, plain);
            } else {
                return;
            }
        }
    }

    // One draw; under the fair deal true when the answer opened to a card.
    bool Draw(int fd, bool fair) const {
        Write(fd, fair ? kFairAsk : kPlainAsk);
        const std::string answer = ReadFrame(fd);
        if (!fair) return !answer.empty();
        if (answer.size() < 2) return false;
        const fairdeal::Parsed parsed = fairdeal::Parse(answer.substr(1, answer.size() - 2));
        const auto* open = std::get_if<fairdeal::OpenBody>(&parsed);
        const auto point = open ? fairdeal::Mask(inverse, open->unmasked) : std::nullopt;
        return point && fairdeal::CardOf(*point);
    }
};

}  // namespace parlino::bench
