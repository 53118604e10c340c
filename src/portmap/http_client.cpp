// SPDX-License-Identifier: GPL-3.0-or-later
#include "portmap/http_client.h"

#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>

namespace parlino::portmap {

namespace {

// Sends one HTTP request over a new connection and parses the answer, all under a single deadline.
// HttpExchange writes the request, then after each read hands everything received so far to
// ParseHttpResponse. The parser keeps nothing between calls: it starts again at the first byte and
// says Incomplete until the body is whole, or Bad once the answer cannot be accepted. Both the
// head and the body are capped, so the device cannot make the buffer grow without end.
std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// The whole text must be a number that fits: from_chars skips no blanks and stops at the first
// foreign character, so "12a" fails on the end test.
template <typename Number>
bool ParseNumber(std::string_view text, Number& value, int base = 10) {
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return error == std::errc() && end == text.data() + text.size();
}

// The chunked body from its start; Complete once the last chunk has been read.
Parse Dechunk(std::string_view data, std::size_t cap, std::string& body) {
    body.clear();
    for (;;) {
        const std::size_t eol = data.find("\r\n");
        // A size line still without its end after 64 bytes is an error, not a reason to wait for
        // more.
        if (eol == std::string_view::npos) return data.size() > 64 ? Parse::Bad : Parse::Incomplete;
        std::string_view size_text = data.substr(0, eol);
        // Drops a chunk extension: "1a;x=y" leaves "1a", which is 26 bytes. With no ";" the whole
        // line is kept.
        size_text = Trim(size_text.substr(0, size_text.find(';')));
        std::size_t size = 0;
        // At most eight hex digits keep the size within 32 bits, so with a 64-bit size_t the sum
        // in the cap test cannot wrap.
        if (size_text.size() > 8 || !ParseNumber(size_text, size, 16)) return Parse::Bad;
        if (body.size() + size > cap) return Parse::Bad;
        data.remove_prefix(eol + 2);
        if (size == 0) return Parse::Complete;  // trailers, if any, are not needed
        // The chunk's closing line break must have arrived too: a chunk of 5 needs 7 bytes.
        if (data.size() < size + 2) return Parse::Incomplete;
        if (data.substr(size, 2) != "\r\n") return Parse::Bad;
        body.append(data.substr(0, size));
        data.remove_prefix(size + 2);
    }
}

}  // namespace

Parse ParseHttpResponse(std::string_view received, bool closed, std::size_t bodyCap,
                        HttpResponse& response) {
    const std::size_t end = received.find("\r\n\r\n");
    if (end == std::string_view::npos)
        return received.size() > kHeadCap || closed ? Parse::Bad : Parse::Incomplete;
    if (end > kHeadCap) return Parse::Bad;
    // Keeps the line break of the last header, so every line in head ends in one and the searches
    // for it below always succeed.
    std::string_view head = received.substr(0, end + 2);
    std::string_view data = received.substr(end + 4);

    const std::size_t first = head.find("\r\n");
    const std::string_view status_line = head.substr(0, first);
    head.remove_prefix(first + 2);
    // In "HTTP/1.1 200 OK" the blank is at index 8, the status at 9 to 11 and the next blank at
    // 12. The length is tested first so that these indexes exist. The minor version at index 7 is
    // not looked at.
    if (status_line.size() < 12 || status_line.substr(0, 7) != "HTTP/1." || status_line[8] != ' ' ||
        !ParseNumber(status_line.substr(9, 3), response.status) ||
        (status_line.size() > 12 && status_line[12] != ' '))
        return Parse::Bad;
    // Redirects and informational answers are not followed: the device answers itself or not.
    if (response.status < 200 || response.status >= 300) {
        if (response.status != 500) return Parse::Bad;  // a SOAP fault comes as 500
    }

    bool chunked = false;
    std::optional<std::size_t> length;
    while (!head.empty()) {
        const std::size_t eol = head.find("\r\n");
        const std::string_view line = head.substr(0, eol);
        head.remove_prefix(eol + 2);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) return Parse::Bad;
        const std::string name = Lower(Trim(line.substr(0, colon)));
        const std::string_view value = Trim(line.substr(colon + 1));
        if (name == "transfer-encoding") {
            // A list such as "gzip, chunked" is refused, because Dechunk undoes only the chunk
            // framing.
            if (Lower(value) != "chunked") return Parse::Bad;
            chunked = true;
        } else if (name == "content-length") {
            std::size_t n = 0;
            // A repeated Content-Length passes if it agrees, as 10 and 10 do; 10 and 12 would
            // leave the body's end in doubt.
            if (!ParseNumber(value, n) || (length && *length != n)) return Parse::Bad;
            length = n;
        }
    }
    // Chunk framing wins over a Content-Length when both are given. Dechunk is not told of a
    // closed connection, so HttpExchange has to treat Incomplete after a close as failure.
    if (chunked) return Dechunk(data, bodyCap, response.body);
    if (length) {
        if (*length > bodyCap) return Parse::Bad;
        // Bytes beyond the announced length are ignored, but a connection closed before reaching
        // it means a cut-off body.
        if (data.size() < *length) return closed ? Parse::Bad : Parse::Incomplete;
        response.body.assign(data.substr(0, *length));
        return Parse::Complete;
    }
    if (data.size() > bodyCap) return Parse::Bad;
    // With neither header, only the close marks the body's end.
    if (!closed) return Parse::Incomplete;
    response.body.assign(data);
    return Parse::Complete;
}

std::optional<HttpResponse> HttpExchange(const Url& url, std::string_view method,
                                         std::string_view extraHeaders, std::string_view body,
                                         Deadline deadline, const std::string& source) {
    // Owns the socket, so every return below closes it.
    const Descriptor s(ConnectTcp(url.host, url.port, deadline, source));
    if (!s.valid()) return {};
    // An IPv6 host in brackets, without its interface, which means nothing to the server.
    std::string host;
    // A colon can only come from an IPv6 literal here: "fe80::1%eth0" is sent as "[fe80::1]".
    if (url.host.find(':') == std::string::npos) {
        host = url.host;
    } else {
        host.push_back('[');
        host.append(url.host, 0, url.host.find('%'));
        host.push_back(']');
    }
    std::string request;
    request.append(method).append(" ").append(url.path).append(" HTTP/1.1\r\n");
    request.append("Host: ").append(host).append(":").append(std::to_string(url.port));
    request.append("\r\nConnection: close\r\nUser-Agent: Parlino\r\n");
    // These must be complete lines, each ending in "\r\n", since the next header or the closing
    // blank line follows directly.
    request.append(extraHeaders);
    // A POST with an empty body still announces a length of 0.
    if (!body.empty() || method == "POST")
        request.append("Content-Length: ").append(std::to_string(body.size())).append("\r\n");
    request.append("\r\n").append(body);

    std::size_t sent = 0;
    while (sent < request.size()) {
        if (!WaitWritable(s.get(), deadline)) return {};
        // MSG_NOSIGNAL makes a closed connection an error here instead of a SIGPIPE, which by
        // default ends the process. send may take only part of the data, hence the loop.
        const ssize_t n = send(s.get(), request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EINTR) return {};
        if (n > 0) sent += static_cast<std::size_t>(n);
    }

    // Chunk framing and the head on top of the body; the answer never grows past this.
    const std::size_t limit = kHeadCap + kBodyCap + kBodyCap / 8 + 64;
    std::string received;
    char buffer[4096];
    for (;;) {
        if (!WaitReadable(s.get(), deadline)) return {};
        const ssize_t n = recv(s.get(), buffer, sizeof buffer, 0);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (n < 0) return {};
        // The close is still passed to the parser, since it may be what completes the body.
        const bool closed = n == 0;
        received.append(buffer, static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
        if (received.size() > limit) return {};
        // Made anew each round so that nothing from an incomplete parse carries over.
        HttpResponse response;
        switch (ParseHttpResponse(received, closed, kBodyCap, response)) {
            case Parse::Complete:
                return response;
            case Parse::Bad:
                return {};
            case Parse::Incomplete:
                // No more data can come after a close; reading on would only return 0 again until
                // the deadline.
                if (closed) return {};
                break;
        }
    }
}

}  // namespace parlino::portmap
