#!/usr/bin/env python3
"""A test web server on 127.0.0.1 with a port the system picks.

    serve_https.py ROUTES LOG [CERT KEY]

ROUTES is a JSON object from path to {"status": n, "body_file": path} or {"status": 30x,
"location": url}; every request's path is appended to LOG. With CERT and KEY it speaks TLS 1.2 or
later, otherwise plain HTTP. It prints its port on one line, then serves until it is killed.
"""
import http.server
import json
import ssl
import sys


def main():
    routes_file, log_file = sys.argv[1], sys.argv[2]
    tls = sys.argv[3:5]

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            with open(log_file, "a") as log:
                log.write(self.path + "\n")
            with open(routes_file) as f:
                route = json.load(f).get(self.path)
            if route is None:
                self.send_response(404)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            body = b""
            if "body_file" in route:
                with open(route["body_file"], "rb") as f:
                    body = f.read()
            self.send_response(route["status"])
            if "location" in route:
                self.send_header("Location", route["location"])
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    if tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.minimum_version = ssl.TLSVersion.TLSv1_2
        context.load_cert_chain(tls[0], tls[1])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    server.serve_forever()


main()
