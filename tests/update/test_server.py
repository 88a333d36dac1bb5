"""Web server for the update tests: serves a folder on 127.0.0.1, over HTTP or HTTPS.

GET /redirect/NAME answers 302 to /files/NAME; POST requests are appended to
posted.txt in the served folder. The chosen port is written to --port-file.

A hostile server on demand: when the served folder holds PATH.gen beside the
requested PATH, the body is made up instead, as that JSON object says:
  size   bytes to send at the most
  mode   "length" (a Content-Length header), "chunked", or "close" (neither:
         the body ends when the connection does)
  rate   bytes per second, 0 for as fast as possible
  head   text the body starts with (default none), then "x" bytes
Sending stops early when the client goes away; "PATH BYTES" is then appended
to sent.txt in the served folder.
"""
import argparse
import functools
import http.server
import json
import os
import ssl
import time
import urllib.parse


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True)
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    args = parser.parse_args()

    class Handler(http.server.SimpleHTTPRequestHandler):
        def log_message(self, *unused):
            pass

        def do_GET(self):
            if self.path.startswith("/redirect/"):
                self.send_response(302)
                self.send_header("Location", "/files/" + self.path[len("/redirect/"):])
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            gen = os.path.join(args.dir, urllib.parse.unquote(self.path.split("?")[0]).lstrip("/"))
            if os.path.isfile(gen + ".gen"):
                with open(gen + ".gen") as plan_file:
                    self.send_generated(json.load(plan_file))
                return
            super().do_GET()

        def send_generated(self, plan):
            size, mode, rate = plan["size"], plan.get("mode", "length"), plan.get("rate", 0)
            head = plan.get("head", "").encode()
            if mode == "chunked":
                self.protocol_version = "HTTP/1.1"
            self.close_connection = True
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            if mode == "length":
                self.send_header("Content-Length", str(size))
            elif mode == "chunked":
                self.send_header("Transfer-Encoding", "chunked")
            self.send_header("Connection", "close")
            self.end_headers()
            block = b"x" * (1 if rate > 0 else 65536)
            sent = 0
            try:
                while sent < size:
                    piece = (head[sent:] if sent < len(head) else block)[:size - sent][:len(block)]
                    if mode == "chunked":
                        self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
                    else:
                        self.wfile.write(piece)
                    sent += len(piece)
                    if rate > 0:
                        time.sleep(len(piece) / rate)
                if mode == "chunked":
                    self.wfile.write(b"0\r\n\r\n")
            except OSError:
                pass
            with open(os.path.join(args.dir, "sent.txt"), "a") as out:
                out.write("%s %d\n" % (self.path, sent))

        def do_POST(self):
            length = int(self.headers.get("Content-Length", "0"))
            body = self.rfile.read(length)
            with open(os.path.join(args.dir, "posted.txt"), "ab") as out:
                out.write(self.headers.get("Content-Type", "").encode() + b"\n" + body + b"\n")
            self.send_response(204)
            self.send_header("Content-Length", "0")
            self.end_headers()

    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), functools.partial(Handler, directory=args.dir))
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    tmp = args.port_file + ".tmp"
    with open(tmp, "w") as out:
        out.write(str(server.server_address[1]))
    os.rename(tmp, args.port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
