// SPDX-License-Identifier: GPL-3.0-or-later
// What the router's answers are taken for: HTTP framing and its caps, the SSDP answer, the
// little XML of UPnP, NAT-PMP's replies, and whom the port mapping follows or believes.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <string>

#include "portmap/http_client.h"
#include "portmap/natpmp.h"
#include "portmap/router_news.h"
#include "portmap/soap.h"
#include "portmap/ssdp.h"
#include "portmap/trust.h"

namespace parlino::portmap {
namespace {

// Each row hands ParseHttpResponse everything received so far and checks its verdict: Complete
// when the answer is whole, Incomplete when more bytes could still finish it, Bad when no further
// bytes can. A 500 still completes because a SOAP fault travels in its body, while 301 and 404 are
// Bad.
TEST(RouterHttp, AnswersAreFramedAndCapped) {
    // One byte past the cap, so this row moves with kBodyCap. The rows with a declared size write
    // the number out, 65537 in decimal and 10001 in hex, which are the same size. If the cap is
    // raised past it, those rows need new numbers.
    const std::string big(kBodyCap + 1, 'x');
    const struct {
        const char* name;
        std::string received;
        // Tells the parser whether the peer has ended the stream, which can change the verdict on
        // the same bytes. A length of 5 with only "abc" there is Incomplete while open but Bad
        // once closed. With neither a length nor chunks, the close itself is what completes the
        // body.
        bool closed;
        Parse parse;
        // The status and body are compared only for Complete rows. The 0 and "" in the others are
        // fillers, not promises about what the parser leaves behind.
        int status;
        std::string body;
    } cases[] = {
        {"length", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabc", false, Parse::Complete, 200,
         "abc"},
        {"length, more to come", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nabc", false,
         Parse::Incomplete, 0, ""},
        {"length, closed short", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nabc", true,
         Parse::Bad, 0, ""},
        {"length over the cap", "HTTP/1.1 200 OK\r\nContent-Length: 65537\r\n\r\n", false,
         Parse::Bad, 0, ""},
        {"two lengths", "HTTP/1.1 200 OK\r\nContent-Length: 1\r\ncontent-length: 2\r\n\r\nab",
         false, Parse::Bad, 0, ""},
        {"chunked",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n2;x\r\nde\r\n0\r\n\r\n",
         false, Parse::Complete, 200, "abcde"},
        {"chunked, more to come", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nab",
         false, Parse::Incomplete, 0, ""},
        {"chunk over the cap", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10001\r\n",
         false, Parse::Bad, 0, ""},
        {"chunk size not hex", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", false,
         Parse::Bad, 0, ""},
        {"endless chunk size line",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + std::string(100, '1'), false,
         Parse::Bad, 0, ""},
        {"other encoding", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\n", false, Parse::Bad,
         0, ""},
        {"to the close", "HTTP/1.0 200 OK\r\nServer: x\r\n\r\nabc", true, Parse::Complete, 200,
         "abc"},
        {"to the close, open", "HTTP/1.0 200 OK\r\n\r\nabc", false, Parse::Incomplete, 0, ""},
        {"to the close, over the cap", "HTTP/1.0 200 OK\r\n\r\n" + big, false, Parse::Bad, 0, ""},
        {"SOAP fault", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 2\r\n\r\nno", false,
         Parse::Complete, 500, "no"},
        {"redirect", "HTTP/1.1 301 Moved\r\nLocation: http://127.0.0.1:8895/\r\n\r\n", false,
         Parse::Bad, 0, ""},
        {"not found", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", false, Parse::Bad, 0,
         ""},
        {"not HTTP", "SSH-2.0-OpenSSH\r\n\r\n", false, Parse::Bad, 0, ""},
        {"head without end", "HTTP/1.1 200 OK\r\nX: " + std::string(kHeadCap, 'a'), false,
         Parse::Bad, 0, ""},
        {"header without colon", "HTTP/1.1 200 OK\r\nbroken\r\n\r\n", true, Parse::Bad, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh response for each row, so a status or body left by an earlier one can't satisfy
        // a later check.
        HttpResponse r;
        const Parse p = ParseHttpResponse(c.received, c.closed, kBodyCap, r);
        EXPECT_EQ(p, c.parse);
        if (p == Parse::Complete) {
            EXPECT_EQ(r.status, c.status);
            EXPECT_EQ(r.body, c.body);
        }
    }
}

// The location is taken only from a 200 answer. The protocol name and the header name match in
// either case, blanks around the value are trimmed, and bare newlines end lines as well as CRLF
// does. A NOTIFY or a 404 gives nothing even though it carries a usable LOCATION.
TEST(RouterSsdp, OnlyASearchAnswerGivesItsLocation) {
    const struct {
        const char* name;
        const char* datagram;
        // No value means there is nothing to fetch. A LOCATION header with an empty value must
        // come out this way too, not as an empty string.
        std::optional<std::string> location;
    } cases[] = {
        {"answer",
         "HTTP/1.1 200 OK\r\nST: upnp:rootdevice\r\nLOCATION: "
         "http://192.168.1.1:5000/d.xml\r\n\r\n",
         "http://192.168.1.1:5000/d.xml"},
        {"lower case, spaces", "http/1.1 200 OK\r\nlocation:   http://192.168.1.1/x  \r\n\r\n",
         "http://192.168.1.1/x"},
        {"bare newlines", "HTTP/1.1 200 OK\nLocation: http://192.168.1.1/x\n\n",
         "http://192.168.1.1/x"},
        {"no location", "HTTP/1.1 200 OK\r\nST: upnp:rootdevice\r\n\r\n", std::nullopt},
        {"empty location", "HTTP/1.1 200 OK\r\nLOCATION:\r\n\r\n", std::nullopt},
        {"a notification", "NOTIFY * HTTP/1.1\r\nLOCATION: http://192.168.1.1/x\r\n\r\n",
         std::nullopt},
        {"an error", "HTTP/1.1 404 Not Found\r\nLOCATION: http://192.168.1.1/x\r\n\r\n",
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseSsdpLocation(c.datagram), c.location);
    }
}

TEST(RouterTrust, UrlsAreFollowedOnlyBackToTheGateway) {
    const Trust trust{"192.168.1.1", {"192.168.1.20", "fe80::1"}, 8895};
    const Url base{"192.168.1.1", 5000, "/rootDesc.xml"};
    const struct {
        const char* url;
        // Chooses whether the row gets the base to resolve against. The ftp row gets it on
        // purpose: a foreign scheme must be refused, not taken for a path under the base.
        bool relative;
        bool parsed;
        // Read only when the URL parsed, so in rows that don't parse the false is a filler.
        bool follow;
    } cases[] = {
        {"http://192.168.1.1:5000/rootDesc.xml", false, true, true},
        {"http://192.168.1.1/ctl", false, true, true},
        {"/ctl/IPConn", true, true, true},
        {"ctl/IPConn", true, true, true},
        {"http://127.0.0.1:8895/rootDesc.xml", false, true, false},
        {"http://127.0.0.1:7777/evil/path", false, true, false},
        {"http://192.168.1.1:8895/x", false, true, false},   // the game's port
        {"http://192.168.1.20:5000/x", false, true, false},  // this machine
        {"http://192.168.1.7:5000/x", false, true, false},   // another LAN host
        {"http://0.0.0.0:5000/x", false, true, false},
        {"https://192.168.1.1/x", false, false, false},
        {"http://router.lan/x", false, false, false},
        {"http://user@192.168.1.1/x", false, false, false},
        {"http://192.168.1.1:0/x", false, false, false},
        {"http://192.168.1.1:70000/x", false, false, false},
        {"http://192.168.1.1:5000/a b", false, false, false},
        {"ftp://192.168.1.1/x", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const std::optional<Url> url = ParseUrl(c.url, c.relative ? &base : nullptr);
        EXPECT_EQ(url.has_value(), c.parsed);
        // A wrong parse result is already reported above. The guard keeps an empty optional from
        // being dereferenced while the remaining rows still run.
        if (url) {
            EXPECT_EQ(MayFollow(*url, trust), c.follow);
        }
    }
    // A relative URL takes host and port 5000 from the base. The base's document sits at the root,
    // so ctl/IPConn lands at /ctl/IPConn.
    const std::optional<Url> relative = ParseUrl("ctl/IPConn", &base);
    ASSERT_TRUE(relative);
    EXPECT_EQ(relative->host, "192.168.1.1");
    EXPECT_EQ(relative->port, 5000);
    EXPECT_EQ(relative->path, "/ctl/IPConn");
}

TEST(RouterTrust, TheDefaultGatewayComesFromTheRoutingTable) {
    // As /proc/net/route prints it on this (little-endian) machine: 192.168.77.1 is 014DA8C0.
    const std::string table =
        "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
        "wlan0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
        "eth0\t00000000\t014DA8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
        "eth0\t004DA8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n"
        "tun0\t00000000\t00000000\t0001\t0\t0\t50\t00000000\t0\t0\t0\n"
        "down0\t00000000\t0102A8C0\t0002\t0\t0\t10\t00000000\t0\t0\t0\n"
        "garbage\n";
    // Two of the six entries survive. The second eth0 line has a destination of its own, tun0
    // names no gateway, down0 has flags 0002 without the "up" bit 0001, and the last line isn't a
    // route. Both down0 and tun0 have lower metrics than the survivors, so filtering has to come
    // before the choice by metric.
    const std::vector<Route> routes = ParseRoutes(table);
    // Fatal, because the lines below index the vector.
    ASSERT_EQ(routes.size(), 2u);
    // eth0 is listed after wlan0 but comes out first, since its metric of 100 beats 600. Callers
    // can take the front element as the preferred route.
    EXPECT_EQ(routes[0].interface, "eth0");
    // The hex is the address read as a native integer, so on a little-endian machine the last pair
    // is the first octet: C0, A8, 4D, 01 give 192, 168, 77, 1.
    EXPECT_EQ(routes[0].gateway, "192.168.77.1");
    EXPECT_EQ(routes[1].gateway, "192.168.1.1");
    // A table holding only its heading is an empty result, not an error.
    EXPECT_TRUE(ParseRoutes("Iface\tDestination\n").empty());

    // As /proc/net/ipv6_route prints it: the default routes only, a link-local gateway with
    // its interface, the lowest metric first.
    const std::string zeros(32, '0');
    const std::string table6 =
        zeros + " 00 " + zeros +
        " 00 fe800000000000000000000000000001 00000400 1 0 00450003 wlan0\n" + zeros + " 00 " +
        zeros + " 00 20010db8007700000000000000000001 00000100 1 0 00000003 eth0\n" +
        "20010db8007700000000000000000000 40 " + zeros + " 00 " + zeros +
        " 00000100 1 0 00000001 eth0\n" + zeros + " 00 " + zeros + " 00 " + zeros +
        " 00000000 1 0 00200001 lo\n" + zeros + " 00 " + zeros +
        " 00 fe800000000000000000000000000002 00000010 1 0 00000002 down0\n" + "garbage\n";
    const std::vector<Route> routes6 = ParseIpv6Routes(table6);
    // Left out are the eth0 prefix route, whose length of hex 40 is 64, the lo entry without a
    // next hop, the down0 entry whose flags lack the "up" bit, and the garbage line. The metrics
    // are hex as well: 100 is 256 and goes before 400, which is 1024.
    ASSERT_EQ(routes6.size(), 2u);
    EXPECT_EQ(routes6[0].gateway, "2001:db8:77::1");
    EXPECT_EQ(routes6[0].interface, "eth0");
    // A link-local address means something only on its own link, so the interface is attached
    // after a percent sign. The global gateway above goes without one.
    EXPECT_EQ(routes6[1].gateway, "fe80::1%wlan0");
}

// Covers the reading of a device description, of a single value and of a fault code, and then the
// writing of a request. The rule for reading is that doubtful input is refused whole and not
// repaired or shortened.
TEST(RouterXml, ServicesAndValuesAreReadOrRefused) {
    const std::string description =
        "<root><URLBase>http://192.168.1.1:5000</URLBase><device><serviceList>"
        "<service><serviceType>urn:schemas-upnp-org:service:Layer3Forwarding:1</serviceType>"
        "<controlURL>/ctl/L3F</controlURL></service>"
        "<service>\n <serviceType>urn:schemas-upnp-org:service:WANIPConnection:1</serviceType>\n"
        " <controlURL>/ctl/IPConn?a=1&amp;b=2</controlURL></service>"
        "<service><serviceType>no control</serviceType></service>"
        "</serviceList></device></root>";
    const std::vector<Service> services = ParseServices(description);
    // Of three services two remain. The last has no controlURL, so there would be nowhere to send
    // it a request.
    ASSERT_EQ(services.size(), 2u);
    EXPECT_EQ(services[1].type, "urn:schemas-upnp-org:service:WANIPConnection:1");
    // The entity is decoded, so &amp; arrives as a plain ampersand. The path stays relative here
    // even though the description has a URLBase, so resolving it is a separate step.
    EXPECT_EQ(services[1].controlUrl, "/ctl/IPConn?a=1&b=2");

    const struct {
        const char* name;
        std::string xml;
        std::optional<std::string> value;
    } cases[] = {
        {"plain", "<NewExternalIPAddress>81.2.69.160</NewExternalIPAddress>", "81.2.69.160"},
        {"prefixed", "<m:NewExternalIPAddress>81.2.69.160</m:NewExternalIPAddress>", "81.2.69.160"},
        {"attributes", "<NewExternalIPAddress dt=\"string\"> 1.2.3.4 </NewExternalIPAddress>",
         "1.2.3.4"},
        {"markup inside", "<NewExternalIPAddress><b>x</b></NewExternalIPAddress>", std::nullopt},
        {"unknown entity", "<NewExternalIPAddress>&nbsp;</NewExternalIPAddress>", std::nullopt},
        {"too long", "<NewExternalIPAddress>" + std::string(600, 'a') + "</NewExternalIPAddress>",
         std::nullopt},
        {"empty element", "<NewExternalIPAddress/>", std::nullopt},
        {"missing", "<Other>1</Other>", std::nullopt},
        {"unclosed", "<NewExternalIPAddress>1.2.3.4", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The name is asked for without a prefix, yet it also matches m:NewExternalIPAddress.
        // Attributes are skipped and blanks around the text are trimmed. The 600-character value
        // is refused, not cut to a length that fits.
        EXPECT_EQ(XmlText(c.xml, "NewExternalIPAddress"), c.value);
    }
    const struct {
        const char* fault;
        std::optional<int> code;
    } faults[] = {
        {"<s:Fault><detail><UPnPError><errorCode>718</errorCode>"
         "<errorDescription>ATTACKER TEXT</errorDescription></UPnPError>",
         718},
        {"<errorCode>7x</errorCode>", std::nullopt},
    };
    // The first fault breaks off before its outer closing tags and still gives 718, so finding the
    // code doesn't need a well-formed document. The code must be a number throughout: "7x" gives
    // none, not 7.
    for (const auto& f : faults) {
        SCOPED_TRACE(f.fault);
        EXPECT_EQ(SoapErrorCode(f.fault), f.code);
    }
    // The argument holds both characters that would break the markup. The action's name goes into
    // the u: element with the service type as its namespace, while the arguments carry no prefix.
    const std::string request =
        SoapEnvelope("AddPortMapping", "urn:x:1", {{"NewPortMappingDescription", "a<b&c"}});
    EXPECT_NE(request.find("<u:AddPortMapping xmlns:u=\"urn:x:1\">"), std::string::npos);
    // The order of escaping matters. If the ampersand were replaced after the less-than sign, a<b
    // would turn into a&amp;lt;b.
    EXPECT_NE(request.find("<NewPortMappingDescription>a&lt;b&amp;c</NewPortMappingDescription>"),
              std::string::npos);
}

// Builds a datagram from numbers. The string keeps its zero bytes, which would cut short a string
// made from a plain literal, and taking int lets the rows write 128 or 0xbf without a cast.
std::string Bytes(std::initializer_list<int> bytes) {
    std::string out;
    for (const int b : bytes) out += static_cast<char>(b);
    return out;
}

// A reply counts only if its version is 0, its opcode is the request's plus 128 and it is long
// enough. That is why an echoed request, a reply with UDP's 129 and a reply one byte short are all
// refused.
TEST(RouterNatPmp, RepliesMustMatchTheRequest) {
    const auto map = NatPmpMapRequest(8895, 8895, 600);
    // Every number is written high byte first: 8895 is 0x22bf, once for the internal and once for
    // the external port, and 600 seconds is 0x0258 in the last four bytes.
    EXPECT_EQ(std::string(map.begin(), map.end()),
              Bytes({0, 2, 0, 0, 0x22, 0xbf, 0x22, 0xbf, 0, 0, 0x02, 0x58}));
    const auto address = NatPmpAddressRequest();
    EXPECT_EQ(std::string(address.begin(), address.end()), Bytes({0, 0}));

    const struct {
        const char* name;
        std::string reply;
        std::optional<int> result;  // none: not taken for an address reply
        const char* address;
        // Read high byte first from the four bytes after the result, so 0, 0, 1, 2 is 256 + 2 =
        // 258.
        std::uint32_t epoch;
    } addresses[] = {
        {"an address", Bytes({0, 128, 0, 0, 0, 0, 0, 9, 81, 2, 69, 160}), 0, "81.2.69.160", 9},
        {"no address of its own", Bytes({0, 128, 0, 3, 0, 0, 1, 2, 0, 0, 0, 0}),
         kNatPmpNetworkFailure, "0.0.0.0", 258},
        {"UDP's opcode", Bytes({0, 129, 0, 0, 0, 0, 0, 9, 1, 2, 3, 4}), std::nullopt, "", 0},
        {"another version", Bytes({1, 128, 0, 0, 0, 0, 0, 9, 1, 2, 3, 4}), std::nullopt, "", 0},
        {"short", Bytes({0, 128, 0, 0, 0, 0, 0, 9, 1, 2, 3}), std::nullopt, "", 0},
        {"the request echoed", Bytes({0, 0, 0, 0, 0, 0, 0, 9, 1, 2, 3, 4}), std::nullopt, "", 0},
    };
    for (const auto& c : addresses) {
        SCOPED_TRACE(c.name);
        const std::optional<NatPmpAddress> a = ParseNatPmpAddress(c.reply);
        // Fatal, so that below this line the parsed reply and the expected result are either both
        // there or both missing.
        ASSERT_EQ(a.has_value(), c.result.has_value());
        if (!a) continue;
        EXPECT_EQ(a->result, *c.result);
        EXPECT_EQ(a->address, c.address);
        EXPECT_EQ(a->epoch, c.epoch);
    }

    const struct {
        const char* name;
        std::string reply;
        // The router may grant another external port than the one asked for: 0x0771 is 1905, and
        // the caller has to use that one. No value means the reply isn't for this mapping.
        std::optional<int> externalPort;
        int lifetime;
    } cases[] = {
        {"granted", Bytes({0, 130, 0, 0, 0, 0, 0, 9, 0x22, 0xbf, 0x22, 0xbf, 0, 0, 2, 0x58}), 8895,
         600},
        {"another port", Bytes({0, 130, 0, 0, 0, 0, 0, 9, 0x22, 0xbf, 0x07, 0x71, 0, 0, 0, 1}),
         1905, 1},
        {"for another internal port",
         Bytes({0, 130, 0, 0, 0, 0, 0, 9, 0x22, 0xc0, 0x22, 0xbf, 0, 0, 2, 0x58}), std::nullopt, 0},
        {"UDP's opcode", Bytes({0, 129, 0, 0, 0, 0, 0, 9, 0x22, 0xbf, 0x22, 0xbf, 0, 0, 2, 0x58}),
         std::nullopt, 0},
        {"the request echoed", Bytes({0, 2, 0, 0, 0x22, 0xbf, 0x22, 0xbf, 0, 0, 2, 0x58}),
         std::nullopt, 0},
        {"short", Bytes({0, 130, 0, 0, 0, 0, 0, 9, 0x22, 0xbf, 0x22, 0xbf, 0, 0, 2}), std::nullopt,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The port given here must equal the reply's internal port. 0x22c0 is 8896, so that reply
        // belongs to some other mapping and is dropped although it reports success.
        const std::optional<NatPmpMapping> m = ParseNatPmpMapping(c.reply, 8895);
        EXPECT_EQ(m.has_value(), c.externalPort.has_value());
        if (m && c.externalPort) {
            EXPECT_EQ(m->externalPort, *c.externalPort);
            EXPECT_EQ(m->lifetime, c.lifetime);
        }
    }
}

std::string Notice(const char* nts, const char* bootId) {
    std::string n =
        "NOTIFY * HTTP/1.1\r\nHOST: 239.255.255.250:1900\r\nNT: upnp:rootdevice\r\nNTS: ";
    n += nts;
    n += "\r\n";
    // A null bootId leaves the header out altogether, which isn't the same case as a header whose
    // value is no number.
    if (bootId) n += std::string("BOOTID.UPNP.ORG: ") + bootId + "\r\n";
    return n + "\r\n";
}

// A successful NAT-PMP address reply, with the epoch split high byte first: 1000 becomes 0, 0, 3,
// 232. Changing lastByte is how the steps give the router a new external address.
std::string Announcement(std::uint32_t epoch, int lastByte) {
    return Bytes({0, 128, 0, 0, static_cast<int>(epoch >> 24),
                  static_cast<int>((epoch >> 16) & 255), static_cast<int>((epoch >> 8) & 255),
                  static_cast<int>(epoch & 255), 81, 2, 69, lastByte});
}

// One router's datagrams in the order they come: which of them have the mapping checked.
TEST(RouterNews, ARestartOrANewAddressIsNewsItsRepeatsAreNot) {
    using Kind = RouterNews::Kind;
    const struct {
        const char* name;
        Kind kind;
        std::string datagram;
        // Counted from one common start, not from the step before. The announcements begin again
        // at 0 after the notices have reached 61, so the two kinds each follow a time of their
        // own.
        int atSeconds;
        bool news;
    } steps[] = {
        {"the first notice", Kind::Ssdp, Notice("ssdp:alive", "100"), 0, true},
        {"the same boot again", Kind::Ssdp, Notice("ssdp:alive", "100"), 30, false},
        {"a search", Kind::Ssdp, "M-SEARCH * HTTP/1.1\r\nNTS: ssdp:byebye\r\n\r\n", 31, false},
        {"an answer", Kind::Ssdp, "HTTP/1.1 200 OK\r\nNTS: ssdp:byebye\r\n\r\n", 31, false},
        {"an update", Kind::Ssdp, Notice("ssdp:update", "100"), 31, false},
        {"goodbye", Kind::Ssdp, Notice("ssdp:byebye", "100"), 32, true},
        {"its other goodbyes", Kind::Ssdp, "notify * HTTP/1.1\r\nnts:ssdp:byebye\r\n\r\n", 32,
         false},
        {"back", Kind::Ssdp, Notice("ssdp:alive", "101"), 40, true},
        {"back, its other notices", Kind::Ssdp, Notice("ssdp:alive", "101"), 40, false},
        {"without a boot id", Kind::Ssdp, Notice("ssdp:alive", nullptr), 50, false},
        {"a new boot id with no goodbye (a crash)", Kind::Ssdp, Notice("ssdp:alive", "7"), 60,
         true},
        {"a boot id that is no number", Kind::Ssdp, Notice("ssdp:alive", "x7"), 61, false},
        {"the first announcement", Kind::NatPmp, Announcement(1000, 160), 0, true},
        {"its repeat", Kind::NatPmp, Announcement(1001, 160), 1, false},
        {"a router clock an eighth slow", Kind::NatPmp, Announcement(1089, 160), 101, false},
        {"another address", Kind::NatPmp, Announcement(1090, 161), 102, true},
        {"the epoch went back: a restart", Kind::NatPmp, Announcement(3, 161), 110, true},
        {"the epoch a little behind, within the slack", Kind::NatPmp, Announcement(10, 161), 120,
         false},
        {"the epoch behind by more than the slack", Kind::NatPmp, Announcement(15, 161), 130, true},
        {"a mapping reply", Kind::NatPmp,
         Bytes({0, 130, 0, 0, 0, 0, 0, 0, 0x22, 0xbf, 0x22, 0xbf, 0, 0, 2, 0x58}), 131, false},
    };
    // One listener hears the whole table, so each expectation depends on the steps before it, and
    // moving or removing a row can change later answers. Boot id 7 after 101 is news, for example,
    // because the id only has to differ, not grow.
    RouterNews news("192.168.1.1");
    // Times are passed in, so two minutes of router history need no sleeping.
    const Deadline start = Clock::now();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // With a clock allowed to run an eighth slow, 10 seconds must add at least 8.75 to the
        // epoch. Going from 3 to 10 falls 1.75 behind and passes, while going from 10 to 15 falls
        // 3.75 behind and counts as a restart, so the slack lies between those two.
        EXPECT_EQ(news.Hear(step.kind, step.datagram, start + std::chrono::seconds(step.atSeconds)),
                  step.news);
    }
}

// The port stays zero, so the kernel picks a free one and tests running side by side don't
// collide. Being non-blocking, the socket makes a read with nothing waiting return at once.
Descriptor UdpSocket(const char* address) {
    Descriptor s(socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    sockaddr_in a{};
    a.sin_family = AF_INET;
    inet_pton(AF_INET, address, &a.sin_addr);
    // The fatal form can't be used here because it returns nothing, and this function has to
    // return the descriptor.
    EXPECT_EQ(bind(s.get(), reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    return s;
}

void SendTo(const Descriptor& from, int to, const std::string& datagram) {
    sockaddr_in a{};
    socklen_t length = sizeof a;
    // The receiver's port was picked by the kernel, so it has to be asked for before anything can
    // be sent there.
    ASSERT_EQ(getsockname(to, reinterpret_cast<sockaddr*>(&a), &length), 0);
    ASSERT_EQ(sendto(from.get(), datagram.data(), datagram.size(), 0,
                     reinterpret_cast<sockaddr*>(&a), length),
              static_cast<ssize_t>(datagram.size()));
    // Returns only once the datagram can be read, so the Take that follows can't run ahead of its
    // arrival.
    ASSERT_TRUE(WaitReadable(to, After(std::chrono::seconds(30))));  // a hang guard
}

TEST(RouterNews, OnlyTheRoutersOwnDatagramsCount) {
    Descriptor listener = UdpSocket("127.0.0.1");
    // The number is kept before the descriptor is moved into the listener, since Sockets and Take
    // go by the number.
    const int socket = listener.get();
    RouterNews news("127.0.0.1");
    news.Listen(std::move(listener), RouterNews::Kind::Ssdp);
    ASSERT_EQ(news.Sockets(), std::vector<int>{socket});
    const std::string goodbye = Notice("ssdp:byebye", "1");
    SendTo(UdpSocket("127.0.0.2"), socket, goodbye);
    EXPECT_FALSE(news.Take(socket));
    SendTo(UdpSocket("127.0.0.1"), socket, goodbye);
    EXPECT_TRUE(news.Take(socket));
}

// A connection leaves from the source address asked for, or is not made at all.
TEST(RouterConnect, TheSourceAddressIsKeptOrNothingIsMade) {
    // Nothing ever calls accept. The kernel completes the handshake for connections waiting in the
    // backlog, so ConnectTcp can succeed without a second thread.
    const Descriptor server(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(server.get(), reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(listen(server.get(), 8), 0);
    socklen_t length = sizeof a;
    // Binding to port 0 let the kernel choose, and the real port is read back here for the
    // clients.
    ASSERT_EQ(getsockname(server.get(), reinterpret_cast<sockaddr*>(&a), &length), 0);
    const int port = ntohs(a.sin_port);
    const struct {
        const char* address;
        const char* source;
        const char* from;  // none: no connection
    } cases[] = {
        {"127.0.0.1", "", "127.0.0.1"},
        {"127.0.0.1", "127.0.0.2", "127.0.0.2"},
        {"127.0.0.1", "::1", nullptr},  // another family
        {"127.0.0.1", "not an address", nullptr},
        {"fe80::1%no-such-interface", "", nullptr},
        {"router.lan", "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.address) + " from " + c.source);
        const Descriptor s(ConnectTcp(c.address, port, After(std::chrono::seconds(30)), c.source));
        ASSERT_EQ(s.valid(), c.from != nullptr);
        if (!s.valid()) continue;
        sockaddr_in local{};
        socklen_t size = sizeof local;
        ASSERT_EQ(getsockname(s.get(), reinterpret_cast<sockaddr*>(&local), &size), 0);
        char printed[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &local.sin_addr, printed, sizeof printed);
        EXPECT_STREQ(printed, c.from);
    }
}

}  // namespace
}  // namespace parlino::portmap
