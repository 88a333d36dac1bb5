#!/usr/bin/env python3
"""Notes every request it gets, on 127.0.0.1 only.

Prints its port and process id once listening. Each request line ("GET /files/x HTTP/1.1")
is appended to the log file given as the only argument before the answer:
404 to a GET (nothing is published), 204 to a POST.
"""
import http.server
import os
import sys
import threading

log_path = sys.argv[1]
lock = threading.Lock()


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def note(self):
        with lock, open(log_path, "a", encoding="latin-1") as log:
            log.write(self.requestline + "\n")

    def do_GET(self):
        self.note()
        self.send_error(404)

    def do_POST(self):
        self.rfile.read(int(self.headers.get("Content-Length", "0")))
        self.note()
        self.send_response(204)
        self.end_headers()


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], os.getpid(), flush=True)
server.serve_forever()
