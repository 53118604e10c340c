// SPDX-License-Identifier: GPL-3.0-or-later
// The few pieces of XML the UPnP gateway needs: the services of a device description, one
// element's text of a SOAP answer, and a SOAP request built from numbers and addresses.
// Nothing here is a general XML parser; what does not look as expected is not used.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace parlino::portmap {

struct Service {
    std::string type;
    std::string controlUrl;
};

// The text of the first element of that name (any namespace prefix), entities decoded; none
// when it is missing, longer than 512 characters or holds markup.
std::optional<std::string> XmlText(std::string_view xml, std::string_view name);

// Each <service> of a device description with its type and control URL, at most 32.
std::vector<Service> ParseServices(std::string_view description);

using Arguments = std::vector<std::pair<std::string, std::string>>;

// A SOAP request body for the action of the service type.
std::string SoapEnvelope(std::string_view action, std::string_view serviceType,
                         const Arguments& arguments);

// The UPnP error code of a SOAP fault (UPnPError/errorCode), none when there is none.
std::optional<int> SoapErrorCode(std::string_view body);

}  // namespace parlino::portmap
