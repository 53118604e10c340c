// SPDX-License-Identifier: GPL-3.0-or-later
#include "portmap/bounded_io.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace parlino::portmap {

namespace {

// Makes TCP connections and waits on sockets, with poll held to one absolute deadline. ConnectTcp
// turns the address text into a socket address, starts a non-blocking connect and waits here until
// the socket is writable. The time left is worked out anew on each round, so a poll cut short by a
// signal resumes without moving the deadline.
bool WaitFor(int fd, short events, Deadline deadline) {
    for (;;) {
        const int left = MillisecondsLeft(deadline);
        if (left <= 0) return false;
        pollfd p{fd, events, 0};
        const int r = poll(&p, 1, left);
        // poll reports errors and hang-ups unasked, so true can also mean a failed socket; the
        // caller's next call on it shows which.
        if (r > 0) return true;
        if (r < 0 && errno != EINTR) return false;
    }
}

}  // namespace

int MillisecondsLeft(Deadline deadline) {
    // Rounded up, so 0.4 ms left counts as 1; rounding down would make WaitFor give up early.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

bool WaitReadable(int fd, Deadline deadline) {
    return WaitFor(fd, POLLIN, deadline);
}

bool WaitWritable(int fd, Deadline deadline) {
    return WaitFor(fd, POLLOUT, deadline);
}

namespace {

// An address literal as a socket address with the port; false when it is none.
bool SocketAddress(const std::string& text, int port, sockaddr_storage& to, socklen_t& length) {
    to = {};
    auto* v4 = reinterpret_cast<sockaddr_in*>(&to);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&to);
    const std::size_t zone = text.find('%');
    const std::string address = text.substr(0, zone);
    if (zone == std::string::npos && inet_pton(AF_INET, address.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(static_cast<uint16_t>(port));
        length = sizeof *v4;
        return true;
    }
    if (inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr) != 1) return false;
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(static_cast<uint16_t>(port));
    if (zone != std::string::npos) {
        v6->sin6_scope_id = if_nametoindex(text.substr(zone + 1).c_str());
        // if_nametoindex gives 0 for an unknown interface. A numeric zone such as "%2" is looked
        // up as a name as well.
        if (v6->sin6_scope_id == 0) return false;
    }
    length = sizeof *v6;
    return true;
}

}  // namespace

int ConnectTcp(const std::string& address, int port, Deadline deadline, const std::string& source) {
    sockaddr_storage to{};
    socklen_t length = 0;
    if (!SocketAddress(address, port, to, length)) return -1;
    sockaddr_storage from{};
    socklen_t fromLength = 0;
    // Port 0 leaves the source port to the system. The families must agree because the socket is
    // created for just one.
    if (!source.empty() &&
        (!SocketAddress(source, 0, from, fromLength) || from.ss_family != to.ss_family))
        return -1;
    const int fd = socket(to.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    // EINPROGRESS is the usual answer of a non-blocking connect, not a failure.
    if ((!source.empty() && bind(fd, reinterpret_cast<sockaddr*>(&from), fromLength) != 0) ||
        (connect(fd, reinterpret_cast<sockaddr*>(&to), length) != 0 && errno != EINPROGRESS)) {
        close(fd);
        return -1;
    }
    int error = 0;
    socklen_t size = sizeof error;
    // Writable means only that the attempt is over; a refused connection gets there too, and
    // SO_ERROR tells them apart.
    if (!WaitWritable(fd, deadline) || getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 ||
        error != 0) {
        close(fd);
        return -1;
    }
    // The caller now owns the descriptor and must close it.
    return fd;
}

Descriptor::~Descriptor() {
    // A moved-from Descriptor holds -1, so the socket is closed once.
    if (fd_ >= 0) close(fd_);
}

}  // namespace parlino::portmap
