#!/usr/bin/python3
"""A Graph- or VKontakte-like HTTP server on 127.0.0.1 for the social tests.

usage: social_server.py [--tls DIR] [--lifetime SECONDS] [--max-requests N] ANSWERS

ANSWERS is a JSON list of answers; each request gets the first whose "when"
(a text its path, query or body must hold) matches, or that has no "when":
    {"when": "...", "status": 200, "body": "...", "delay": 0.5, "silent": false}
"silent" reads the request and never answers it.

With --tls the server speaks HTTPS with a certificate for 127.0.0.1 signed by a
certificate authority made for this run with openssl; DIR receives ca.pem.

Prints {"port": N} on the first line, then one JSON line for every request as
it arrives: method, path, raw_query, query and form (decoded by the standard
form decoder), content_type and body. Ends by itself after --lifetime seconds
or --max-requests requests, and when its standard input closes.
"""
import argparse
import http.server
import json
import os
import socketserver
import ssl
import subprocess
import sys
import threading
import time
import urllib.parse

OUT_LOCK = threading.Lock()
COUNT = [0]


def emit(obj):
    with OUT_LOCK:
        sys.stdout.write(json.dumps(obj, ensure_ascii=False) + "\n")
        sys.stdout.flush()


def make_tls(folder):
    """A CA and a server certificate for 127.0.0.1 signed by it."""
    def run(*args):
        subprocess.run(["openssl"] + list(args), check=True, cwd=folder,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    run("req", "-x509", *ec, "-keyout", "ca.key", "-out", "ca.pem", "-days", "2",
        "-subj", "/CN=Quorvel loopback test CA",
        "-addext", "basicConstraints=critical,CA:TRUE",
        "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    run("req", *ec, "-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1")
    with open(os.path.join(folder, "server.ext"), "w") as f:
        f.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                "extendedKeyUsage=serverAuth\n")
    run("x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
        "-CAcreateserial", "-out", "server.pem", "-days", "2", "-extfile", "server.ext")
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(os.path.join(folder, "server.pem"), os.path.join(folder, "server.key"))
    return ctx


def handler_for(answers, max_requests):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"
        disable_nagle_algorithm = True  # else ~40 ms per reply on a reused connection

        def log_message(self, *args):
            pass  # the request line carries the token

        def handle_any(self):
            length = int(self.headers.get("Content-Length") or 0)
            body = self.rfile.read(length).decode("utf-8", "replace")
            path, _, query = self.path.partition("?")
            decode = lambda text: {k: v[-1] for k, v in
                                   urllib.parse.parse_qs(text, keep_blank_values=True).items()}
            emit({"method": self.command, "path": path, "raw_query": query,
                  "query": decode(query), "content_type": self.headers.get("Content-Type", ""),
                  "body": body, "form": decode(body)})
            with OUT_LOCK:
                COUNT[0] += 1
                last = COUNT[0] >= max_requests
            answer = next((a for a in answers if a.get("when", "") in "\n".join((path, query, body))),
                          {"status": 404, "body": ""})
            if answer.get("silent"):
                time.sleep(3600)
                return
            time.sleep(answer.get("delay", 0))
            data = answer.get("body", "").encode("utf-8")
            self.send_response(answer.get("status", 200))
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)
            self.wfile.flush()
            if last:
                os._exit(0)

        do_GET = do_POST = do_PUT = do_DELETE = handle_any

    return Handler


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--tls")
    p.add_argument("--lifetime", type=float, default=60)
    p.add_argument("--max-requests", type=int, default=50)
    p.add_argument("answers")
    args = p.parse_args()

    server = socketserver.ThreadingTCPServer(("127.0.0.1", 0),
                                             handler_for(json.loads(args.answers),
                                                         args.max_requests))
    server.daemon_threads = True
    if args.tls:
        server.socket = make_tls(args.tls).wrap_socket(server.socket, server_side=True)

    def stop_when_stdin_closes():
        sys.stdin.read()
        os._exit(0)
    threading.Thread(target=stop_when_stdin_closes, daemon=True).start()
    threading.Timer(args.lifetime, lambda: os._exit(0)).start()
    emit({"port": server.server_address[1]})
    server.serve_forever()


if __name__ == "__main__":
    main()
