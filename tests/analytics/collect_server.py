#!/usr/bin/env python3
"""Stand-in for the analytics collection endpoint, on 127.0.0.1 only.

Prints "PORT <n>" once listening. Every request is kept in the record folder
as <i>.line (request line), <i>.headers (header block) and <i>.body, written
before the answer goes out.

Modes: answer (status --status), silent (accepts connections and never says a
word, not even the TLS handshake), stall (reads the request, never answers).
"""
import argparse
import http.server
import os
import socket
import socketserver
import ssl
import sys
import threading
import time

parser = argparse.ArgumentParser()
parser.add_argument("--mode", choices=["answer", "silent", "stall"], default="answer")
parser.add_argument("--status", type=int, default=204)
parser.add_argument("--cert")
parser.add_argument("--key")
parser.add_argument("--record", required=True)
args = parser.parse_args()

counter = 0
counter_lock = threading.Lock()
held = []  # connections kept open without a word


def record(line, headers, body):
    global counter
    with counter_lock:
        i = counter
        counter += 1
    base = os.path.join(args.record, str(i))
    with open(base + ".headers", "wb") as f:
        f.write(headers.encode("latin-1"))
    with open(base + ".body", "wb") as f:
        f.write(body)
    with open(base + ".line.tmp", "wb") as f:
        f.write(line.encode("latin-1"))
    os.rename(base + ".line.tmp", base + ".line")


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *a):
        pass

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        record(self.requestline, self.headers.as_string(), body)
        if args.mode == "stall":
            time.sleep(3600)
        self.send_response(args.status)
        self.send_header("Content-Length", "0")
        self.send_header("Connection", "close")
        self.end_headers()
        self.close_connection = True

    do_GET = do_POST


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


if args.mode == "silent":
    sock = socket.socket()
    sock.bind(("127.0.0.1", 0))
    sock.listen(16)
    print("PORT %d" % sock.getsockname()[1], flush=True)
    while True:
        conn, _ = sock.accept()
        held.append(conn)

server = Server(("127.0.0.1", 0), Handler)
if args.cert:
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
print("PORT %d" % server.server_address[1], flush=True)
server.serve_forever()
