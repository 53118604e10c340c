// SPDX-License-Identifier: GPL-3.0-or-later
// A Link that hands every call on to the link below it: the base of the links that sit
// between the game and its socket and change only some of what passes.
#pragma once

#include <string>

#include "game/link.h"

namespace parlino {

class ForwardingLink : public Link {
public:
    explicit ForwardingLink(Link& inner) : inner_(inner) {}
    // Not copied: a link made from another forwarding link must forward to that link itself
    // (pass it as a Link&), not take over the link below it.
    ForwardingLink(const ForwardingLink&) = delete;
    ForwardingLink& operator=(const ForwardingLink&) = delete;

    int State(int element) const override { return inner_.State(element); }
    std::string LocalIP() const override { return inner_.LocalIP(); }
    void Listen(int port) override { inner_.Listen(port); }
    void Connect(const std::string& host, int port) override { inner_.Connect(host, port); }
    void Accept(long requestId) override { inner_.Accept(requestId); }
    void Refuse(long requestId) override { inner_.Refuse(requestId); }
    void SendData(int element, const std::string& bytes) override {
        inner_.SendData(element, bytes);
    }
    void Close(int element) override { inner_.Close(element); }
    void Unload(int element) override { inner_.Unload(element); }
    void HoldIncoming(bool hold) override { inner_.HoldIncoming(hold); }
    std::string PeerAddress(int element) const override { return inner_.PeerAddress(element); }
    void OfferCode(const std::string& code) override { inner_.OfferCode(code); }
    void PeerProven(int element) override { inner_.PeerProven(element); }
    void WatchPath(int element) override { inner_.WatchPath(element); }
    bool FairDeal() const override { return inner_.FairDeal(); }
    bool Interrupted() const override { return inner_.Interrupted(); }

protected:
    Link& inner_;
};

}  // namespace parlino
