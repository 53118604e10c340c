// SPDX-License-Identifier: GPL-3.0-or-later
// The little HTTP/1.1 a UPnP device needs: one request, one answer, the connection closed.
// The answer is bounded in size (its body at most a cap, chunked or not) and in time (one
// deadline for connecting, sending and reading); redirects are not followed.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "portmap/bounded_io.h"
#include "portmap/trust.h"

namespace parlino::portmap {

// A device description or a SOAP answer is a few kB; anything larger is not one.
constexpr std::size_t kBodyCap = 64 * 1024;
// Status line and headers together.
constexpr std::size_t kHeadCap = 8 * 1024;

struct HttpResponse {
    int status = 0;
    std::string body;
};

enum class Parse { Incomplete, Complete, Bad };

// Reads an answer received so far; `closed` when the server has closed the connection, which
// ends a body without a length. Bad for a malformed answer or one over the caps.
Parse ParseHttpResponse(std::string_view received, bool closed, std::size_t bodyCap,
                        HttpResponse& response);

// Sends one request to the URL and reads the answer before the deadline; none when the answer
// is not complete, well formed and within the caps by then. The request comes from the source
// address when one is given.
std::optional<HttpResponse> HttpExchange(const Url& url, std::string_view method,
                                         std::string_view extraHeaders, std::string_view body,
                                         Deadline deadline, const std::string& source = {});

}  // namespace parlino::portmap
