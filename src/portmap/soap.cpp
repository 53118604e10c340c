// SPDX-License-Identifier: GPL-3.0-or-later
#include "portmap/soap.h"

#include <charconv>

namespace parlino::portmap {

namespace {

// XmlText refuses a longer text outright instead of cutting it. The length is taken before
// entities are decoded, so an escaped ampersand counts as five characters.
constexpr std::size_t kMaxText = 512;
// Limits the services kept, not the elements seen: one lacking a type or a control URL takes no
// place.
constexpr std::size_t kMaxServices = 32;

// Works on one character at a time, so the ampersand of an entity just written is not escaped
// again.
std::string Escape(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Decodes in a single pass: "&amp;lt;" gives "&lt;" and is not decoded further. An ampersand that
// starts none of the five entities, as in a numeric reference like "&#65;", makes the whole result
// none.
std::optional<std::string> Unescape(std::string_view text) {
    static const std::pair<std::string_view, char> kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string out;
    while (!text.empty()) {
        // A child element or a comment inside means this is not plain text, so no part of it is
        // used.
        if (text.front() == '<') return {};
        if (text.front() != '&') {
            out += text.front();
            text.remove_prefix(1);
            continue;
        }
        bool known = false;
        for (const auto& [entity, c] : kEntities) {
            if (text.substr(0, entity.size()) == entity) {
                out += c;
                text.remove_prefix(entity.size());
                known = true;
                break;
            }
        }
        if (!known) return {};
    }
    return out;
}

// The slash ends a name too. That lets an empty element be recognised by its name, and gives a
// closing tag, read from its slash, an empty name that FindOpening cannot take for an opening one.
bool NameChar(char c) {
    return c != '>' && c != ' ' && c != '/' && c != '\t' && c != '\r' && c != '\n';
}

// The element name from `start` on, without its namespace prefix; `end` is set past it.
std::string_view TagName(std::string_view xml, std::size_t start, std::size_t& end) {
    end = start;
    while (end < xml.size() && NameChar(xml[end])) ++end;
    std::string_view tag = xml.substr(start, end - start);
    const std::size_t colon = tag.find(':');
    if (colon != std::string_view::npos) tag.remove_prefix(colon + 1);
    return tag;
}

// The position just past the opening tag <name ...> or <prefix:name ...> from `from` on, and
// where that tag starts; npos when there is none.
std::pair<std::size_t, std::size_t> FindOpening(std::string_view xml, std::string_view name,
                                                std::size_t from) {
    // Names are compared whole, so a search for "service" passes over "serviceList" and
    // "serviceType". Case matters here.
    for (std::size_t at = xml.find('<', from); at != std::string_view::npos;
         at = xml.find('<', at + 1)) {
        std::size_t end = 0;
        if (TagName(xml, at + 1, end) != name) continue;
        const std::size_t close = xml.find('>', end);
        // The text ends inside the tag, so there is no content to point at.
        if (close == std::string_view::npos) return {std::string_view::npos, 0};
        if (xml[close - 1] == '/') continue;  // an empty element holds nothing to read
        return {close + 1, at};
    }
    return {std::string_view::npos, 0};
}

// The raw content of the element that starts at `from` (just past its opening tag).
std::string_view Content(std::string_view xml, std::string_view name, std::size_t from) {
    // The first closing tag of that name ends the element; nested elements of the same name are
    // not counted. Children of other names stay in the result with their markup. The result is a
    // view into the caller's text and lives no longer than it.
    for (std::size_t at = xml.find("</", from); at != std::string_view::npos;
         at = xml.find("</", at + 2)) {
        std::size_t end = 0;
        if (TagName(xml, at + 2, end) == name) return xml.substr(from, at - from);
    }
    return {};
}

std::string_view TrimSpace(std::string_view text) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

std::optional<std::string> XmlText(std::string_view xml, std::string_view name) {
    const auto [from, tag] = FindOpening(xml, name, 0);
    if (from == std::string_view::npos) return {};
    // Trimmed before it is measured, so the indentation of a pretty-printed answer does not count
    // towards the limit.
    const std::string_view content = TrimSpace(Content(xml, name, from));
    if (content.size() > kMaxText) return {};
    return Unescape(content);
}

std::vector<Service> ParseServices(std::string_view description) {
    std::vector<Service> services;
    std::size_t from = 0;
    while (services.size() < kMaxServices) {
        const auto [start, tag] = FindOpening(description, "service", from);
        if (start == std::string_view::npos) break;
        // The raw content is taken here, not XmlText, because a service holds child elements,
        // which Unescape would refuse.
        const std::string_view block = Content(description, "service", start);
        // The search goes on behind this block. Even when the block is empty it advances, since
        // start already lies past the opening tag just found; so the loop ends.
        from = start + block.size();
        const std::optional<std::string> type = XmlText(block, "serviceType");
        const std::optional<std::string> control = XmlText(block, "controlURL");
        if (type && control) services.push_back({*type, *control});
    }
    return services;
}

std::string SoapEnvelope(std::string_view action, std::string_view serviceType,
                         const Arguments& arguments) {
    std::string body =
        "<?xml version=\"1.0\"?>\r\n<s:Envelope "
        "xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
        "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><s:Body><u:";
    body.append(action).append(" xmlns:u=\"").append(Escape(serviceType)).append("\">");
    // The elements come in the order of the vector. Only values are escaped: the action and the
    // argument names are written as given and must already be valid element names.
    for (const auto& [name, value] : arguments)
        body.append("<" + name + ">").append(Escape(value)).append("</" + name + ">");
    body.append("</u:").append(action).append("></s:Body></s:Envelope>\r\n");
    return body;
}

std::optional<int> SoapErrorCode(std::string_view body) {
    const std::optional<std::string> code = XmlText(body, "errorCode");
    if (!code) return {};
    int value = 0;
    const auto [end, error] = std::from_chars(code->data(), code->data() + code->size(), value);
    // The whole text must be a number that fits: "718" gives 718, while "718x" or a value too
    // large for an int gives none.
    if (error != std::errc() || end != code->data() + code->size()) return {};
    return value;
}

}  // namespace parlino::portmap
