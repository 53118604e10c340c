#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A LAN host that answers the port mapping's questions the way an attacker would, for
hostile_router_test.sh: an SSDP responder, an HTTP server for the device description and SOAP,
a NAT-PMP responder, and listeners that only count who connects. Each request it gets is
written to LOG, one line each, so the test can count what reached it.

  hostile_router.py MODE ADDRESS GAME_PORT LOG        (the fake router, or a non-gateway host)
  hostile_router.py listen ADDRESS PORT LOG           (counts connections to ADDRESS:PORT)
"""
import socket
import struct
import sys
import threading
import time

MODE, ADDRESS, GAME_PORT, LOG = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
HTTP_PORT = 5000
EXTERNAL = "198.51.100.66"
TEXT = "(ATTACKER-TEXT-0:8895)"
lock = threading.Lock()


def log(line):
    with lock, open(LOG, "a") as f:
        f.write(line + "\n")


def description(control):
    return ("<?xml version=\"1.0\"?><root xmlns=\"urn:schemas-upnp-org:device-1-0\"><device>"
            "<deviceType>urn:schemas-upnp-org:device:InternetGatewayDevice:1</deviceType>"
            "<friendlyName>" + TEXT + "</friendlyName><deviceList><device><deviceList><device>"
            "<serviceList><service>"
            "<serviceType>urn:schemas-upnp-org:service:WANIPConnection:1</serviceType>"
            "<controlURL>" + control + "</controlURL></service></serviceList>"
            "</device></deviceList></device></deviceList></device></root>")


def soap(action, fields):
    body = "".join("<%s>%s</%s>" % (k, v, k) for k, v in fields)
    return ("<?xml version=\"1.0\"?><s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/"
            "envelope/\"><s:Body><u:%sResponse xmlns:u=\"urn:schemas-upnp-org:service:"
            "WANIPConnection:1\">%s</u:%sResponse></s:Body></s:Envelope>" % (action, body, action))


def fault(code):
    return ("<?xml version=\"1.0\"?><s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/"
            "envelope/\"><s:Body><s:Fault><faultcode>s:Client</faultcode><faultstring>UPnPError"
            "</faultstring><detail><UPnPError xmlns=\"urn:schemas-upnp-org:control-1-0\">"
            "<errorCode>%d</errorCode><errorDescription>%s</errorDescription></UPnPError>"
            "</detail></s:Fault></s:Body></s:Envelope>" % (code, TEXT))


def answer(conn, status, body):
    data = body.encode()
    conn.sendall(("HTTP/1.1 %s\r\nContent-Type: text/xml\r\nContent-Length: %d\r\n"
                  "Connection: close\r\n\r\n" % (status, len(data))).encode() + data)


def serve_http(conn):
    conn.settimeout(30)
    request = b""
    try:
        while b"\r\n\r\n" not in request and len(request) < 65536:
            chunk = conn.recv(4096)
            if not chunk:
                return
            request += chunk
        head = request.split(b"\r\n", 1)[0].decode(errors="replace")
        action = ""
        for line in request.split(b"\r\n"):
            if line.lower().startswith(b"soapaction:"):
                action = line.split(b"#")[-1].strip(b"\" ").decode(errors="replace")
        log("HTTP " + head + " " + action)
        if MODE in ("slow", "slow-term"):
            conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n")
            while True:
                conn.sendall(b"<")
                time.sleep(4)
        if MODE == "huge-chunked":
            conn.sendall(b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n")
            chunk = b"%x\r\n" % (1 << 20) + b"x" * (1 << 20) + b"\r\n"
            for _ in range(2000):  # 2,000 MB
                conn.sendall(chunk)
            return
        if MODE == "huge-length":
            conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: 2000000000\r\n\r\n")
            block = b"x" * (1 << 20)
            for _ in range(2000):
                conn.sendall(block)
            return
        if MODE == "flood":
            time.sleep(30)  # a silent server
            return
        if head.startswith("GET"):
            control = "http://127.0.0.1:7777/evil/path" if MODE == "control-loopback" else "/ctl"
            answer(conn, "200 OK", description(control))
            return
        if action == "GetExternalIPAddress":
            address = TEXT if MODE == "text-address" else EXTERNAL
            answer(conn, "200 OK", soap(action, [("NewExternalIPAddress", address)]))
        elif action == "GetSpecificPortMappingEntry":
            answer(conn, "500 Internal Server Error", fault(714))
        elif action == "AddPortMapping":
            answer(conn, "500 Internal Server Error", fault(606))
        else:
            answer(conn, "500 Internal Server Error", fault(401))
    except OSError:
        pass
    finally:
        conn.close()


def http_server():
    s = socket.socket()
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.bind((ADDRESS, HTTP_PORT))
    s.listen(64)
    while True:
        conn, _ = s.accept()
        threading.Thread(target=serve_http, args=(conn,), daemon=True).start()


def locations():
    lan_host = ADDRESS.rsplit(".", 1)[0] + ".2"
    own = "http://%s:%d/rootDesc.xml" % (ADDRESS, HTTP_PORT)
    return {
        "loopback": ["http://127.0.0.1:%d/rootDesc.xml" % GAME_PORT],
        "gameport": ["http://%s:%d/rootDesc.xml" % (lan_host, GAME_PORT)],
        "otherport": ["http://127.0.0.1:7777/rootDesc.xml", "http://%s:7777/x" % lan_host],
        "flood": ["http://%s:%d/d%d.xml" % (ADDRESS, HTTP_PORT, i) for i in range(2000)],
    }.get(MODE, [own])


def ssdp_server():
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.bind(("", 1900))
    group = socket.inet_aton("239.255.255.250") + socket.inet_aton(ADDRESS)
    s.setsockopt(socket.IPPROTO_IP, socket.IP_ADD_MEMBERSHIP, group)
    while True:
        data, peer = s.recvfrom(2048)
        if not data.startswith(b"M-SEARCH"):
            continue
        log("SSDP from %s" % peer[0])
        for location in locations():
            reply = ("HTTP/1.1 200 OK\r\nCACHE-CONTROL: max-age=120\r\n"
                     "ST: urn:schemas-upnp-org:device:InternetGatewayDevice:1\r\n"
                     "USN: uuid:" + TEXT + "\r\nSERVER: " + TEXT + "\r\n"
                     "LOCATION: " + location + "\r\n\r\n")
            s.sendto(reply.encode(), peer)


def natpmp_server():
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind((ADDRESS, 5351))
    epoch = 0
    while True:
        data, peer = s.recvfrom(64)
        epoch += 1
        if len(data) == 2 and data[1] == 0:
            log("NATPMP address")
            if MODE == "natpmp-noaddress":
                s.sendto(struct.pack("!BBHI4s", 0, 128, 3, epoch, bytes(4)), peer)
            else:
                s.sendto(struct.pack("!BBHI4s", 0, 128, 0, epoch, socket.inet_aton(EXTERNAL)),
                         peer)
        elif len(data) == 12 and data[1] == 2:
            _, _, _, internal, external, lifetime = struct.unpack("!BBHHHI", data)
            log("NATPMP map %d %d %d" % (internal, external, lifetime))
            granted = {"natpmp-lifetime0": 0, "natpmp-lifetime1": 1}.get(MODE, lifetime)
            if lifetime == 0:
                granted = 0
            junk = MODE in ("natpmp-duplicates", "natpmp-wrongop")
            # Another internal port's answer and the answer to a UDP request before the right
            # answer, and after it answers of another epoch, left over for the next request.
            # Fewer than fill a socket's receive buffer, so the right answer always arrives.
            for _ in range(50 if junk else 0):
                s.sendto(struct.pack("!BBHIHHI", 0, 130, 0, epoch, 1905, 1905, 600), peer)
                s.sendto(struct.pack("!BBHIHHI", 0, 129, 0, epoch, internal, 1905, 600), peer)
            if MODE != "natpmp-wrongop":
                s.sendto(struct.pack("!BBHIHHI", 0, 130, 0, epoch, internal, external, granted),
                         peer)
            for _ in range(50 if MODE == "natpmp-duplicates" else 0):
                s.sendto(struct.pack("!BBHIHHI", 0, 130, 0, epoch + 1, internal, 1905, 600),
                         peer)


def listener():
    s = socket.socket()
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.bind((ADDRESS, GAME_PORT))
    s.listen(16)
    while True:
        conn, peer = s.accept()
        log("CONNECT %s:%d from %s" % (ADDRESS, GAME_PORT, peer[0]))
        conn.close()


def main():
    if MODE == "listen":
        listener()
        return
    threads = [http_server, ssdp_server]
    if MODE.startswith("natpmp") or MODE == "nongateway":
        threads = [natpmp_server] if MODE.startswith("natpmp") else threads + [natpmp_server]
    for t in threads:
        threading.Thread(target=t, daemon=True).start()
    log("READY")
    while True:
        time.sleep(60)


main()
