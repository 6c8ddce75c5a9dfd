#!/usr/bin/env python3
"""A test web server on 127.0.0.1 with a port the system picks.

    serve_https.py ROUTES LOG [CERT KEY]

ROUTES is a JSON object from path to {"status": n, "body_file": path} or {"status": 30x,
"location": url}, read again at every request; every request's path is appended to LOG. A route
may say how its body is delivered: "chunked": true streams it in 1 KiB chunks without a length;
"trickle": n sends it at n bytes a second; "hang_after": n sends its first n bytes and then
nothing more, with the connection held open. With CERT and KEY it speaks TLS 1.2 or later,
otherwise plain HTTP. It prints its port on one line, then serves until it is killed.
"""
import http.server
import json
import ssl
import sys
import time


def main():
    routes_file, log_file = sys.argv[1], sys.argv[2]
    tls = sys.argv[3:5]

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def do_GET(self):
            with open(log_file, "a") as log:
                log.write(self.path + "\n")
            with open(routes_file) as f:
                route = json.load(f).get(self.path)
            if route is None:
                route = {"status": 404}
            body = b""
            if "body_file" in route:
                with open(route["body_file"], "rb") as f:
                    body = f.read()
            try:
                self.send_response(route["status"])
                self.send_header("Connection", "close")
                if "location" in route:
                    self.send_header("Location", route["location"])
                if route.get("chunked"):
                    self.send_header("Transfer-Encoding", "chunked")
                else:
                    self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.deliver(route, body)
            except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
                pass
            self.close_connection = True

        def deliver(self, route, body):
            if route.get("chunked"):
                for at in range(0, len(body), 1024):
                    piece = body[at : at + 1024]
                    self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
                    self.wfile.flush()
                self.wfile.write(b"0\r\n\r\n")
            elif route.get("trickle"):
                step = max(1, route["trickle"] // 10)
                for at in range(0, len(body), step):
                    self.wfile.write(body[at : at + step])
                    self.wfile.flush()
                    time.sleep(0.1)
            elif "hang_after" in route:
                self.wfile.write(body[: route["hang_after"]])
                self.wfile.flush()
                time.sleep(3600)
            else:
                self.wfile.write(body)

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    if tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.minimum_version = ssl.TLSVersion.TLSv1_2
        context.load_cert_chain(tls[0], tls[1])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    server.serve_forever()


main()
