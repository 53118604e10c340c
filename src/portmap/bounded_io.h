// SPDX-License-Identifier: GPL-3.0-or-later
// Sockets that never wait past a deadline: every exchange with a router is bounded in time, so a
// router that answers slowly or not at all cannot hold the program.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace parlino::portmap {

using Clock = std::chrono::steady_clock;
using Deadline = Clock::time_point;

inline Deadline After(std::chrono::milliseconds wait) {
    return Clock::now() + wait;
}

// The milliseconds left until the deadline, 0 when it has passed.
int MillisecondsLeft(Deadline deadline);

// Waits until the socket can be read (or written), or the deadline passes; false then.
bool WaitReadable(int fd, Deadline deadline);
bool WaitWritable(int fd, Deadline deadline);

// A TCP connection to an IPv4 or IPv6 address literal (no names are looked up; a link-local
// IPv6 one names its interface, "fe80::1%eth0"), from the source address if one is given;
// -1 when it is not made before the deadline. The socket is non-blocking and closes on exec.
int ConnectTcp(const std::string& address, int port, Deadline deadline,
               const std::string& source = {});

// Closes the descriptor when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Descriptor& operator=(Descriptor&&) = delete;
    ~Descriptor();
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_;
};

}  // namespace parlino::portmap
