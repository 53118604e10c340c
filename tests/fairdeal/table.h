// SPDX-License-Identifier: GPL-3.0-or-later
// Two fair-deal parties joined in memory, every body passing through a hook that may change
// it, and one round played on them: the hands dealt, the up card, a discard each, a draw from
// the stack, and the end-of-round check.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fairdeal/party.h"

namespace parlino::fairdeal {

struct Table {
    using Hook = std::function<std::string(Table&, Side from, std::string body)>;

    Table(Party h, Party c) : host(std::move(h)), client(std::move(c)) {}

    Party host;
    Party client;
    Hook hook = [](Table&, Side, std::string body) { return body; };
    std::vector<std::string> to_host;    // every body the host received
    std::vector<std::string> to_client;  // every body the client received
    std::optional<std::string> host_refusal;
    std::optional<std::string> client_refusal;

    bool Refused() const { return host_refusal || client_refusal; }
    Party& Of(Side side) { return side == Side::kHost ? host : client; }

    void Send(Side from, const std::vector<std::string>& bodies) {
        const Side to = from == Side::kHost ? Side::kClient : Side::kHost;
        for (const std::string& original : bodies) {
            if (Refused()) return;
            const std::string body = hook(*this, from, original);
            (to == Side::kHost ? to_host : to_client).push_back(body);
            const Reply reply = Of(to).Receive(body);
            if (reply.refusal) {
                (to == Side::kHost ? host_refusal : client_refusal) = reply.refusal;
                return;
            }
            Send(to, reply.bodies);
        }
    }

    // The client holds positions 0-6, the host 7-13; 14 is the up card, 15 the stack's top.
    static constexpr int kClientHand = 0;
    static constexpr int kHostHand = 7;
    static constexpr int kUpCard = 14;
    static constexpr int kStackTop = 15;

    void Deal() {
        Send(Side::kHost, host.Start());
        for (int i = 0; i < 7 && !Refused(); ++i) {
            Send(Side::kHost, {host.Open(kClientHand + i)});
            Send(Side::kClient, {client.Open(kHostHand + i)});
        }
        if (Refused()) return;
        Send(Side::kHost, {host.Open(kUpCard)});
        Send(Side::kClient, {client.Open(kUpCard)});
    }

    // Each discards its first card; the client then draws the stack's top and lays it down.
    void Play() {
        if (Refused()) return;
        Send(Side::kClient, {client.Show(kClientHand)});
        if (Refused()) return;
        Send(Side::kHost, {host.Show(kHostHand)});
        if (Refused()) return;
        Send(Side::kHost, {host.Open(kStackTop)});
        if (Refused()) return;
        Send(Side::kClient, {client.Show(kStackTop)});
    }

    void End() {
        if (Refused()) return;
        Send(Side::kHost, {host.Secret()});
        if (Refused()) return;
        Send(Side::kClient, {client.Secret()});
    }

    void Round() {
        Deal();
        Play();
        End();
    }
};

}  // namespace parlino::fairdeal
