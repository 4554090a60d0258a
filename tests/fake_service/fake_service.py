#!/usr/bin/env python3
"""A loopback HTTPS fake of the maker's web service, for the tests.

Start:   fake_service.py --pki DIR
  Makes, once per DIR and under a lock, a test CA and a server certificate for 127.0.0.1, ::1
  and localhost (openssl CLI; remade when either is within a day of expiry), then listens on
  127.0.0.1 with TLS and on a second port with plain http, and prints one line:
  {"port": TLS_PORT, "plain_port": HTTP_PORT}. Both ports share the routes and the record.

Control: one JSON command a line on standard input, one JSON answer a line on standard output.
  End of input stops the fake.
  {"cmd": "script", "method": "POST", "path": "/auth/token", "replies": [REPLY, ...]}
      Answers that method and path (the query is not compared) with the replies in turn; the
      last one repeats. A new script for the same method and path replaces the old one.
  {"cmd": "requests"}   -> {"requests": [{"method", "target" (path and query), "path", "scheme",
                            "headers": [[name, value], ...] in order, "body" (UTF-8 text, or null
                            when not read)}, ...]} in arrival order.
  {"cmd": "clear"}      forgets the scripts and the record.

REPLY (every member optional):
  "status" (200), "headers": [[name, value], ...] sent in order (Set-Cookie twice is fine; an
  object of names and values works too),
  "json": a value sent as the body with Content-Type application/json, or "body": text, or
  "body_b64": bytes in base64; "delay_ms": wait before the status line; "stall_ms": wait after
  the head; "chunks": [{"data": text, "delay_ms": n}] sent one by one after their delays;
  "skip_body_read": answer (after "delay_ms") without reading the request body; "hang_up":
  close the connection without any reply.

Routes in code: a module fake_routes_NAME.py beside this file that defines register(fake) is
loaded at start; it calls fake.route(method, path, handler) where handler(request) gets the
request record (a dict as above) and returns a REPLY. Scripted replies win over such routes;
a request that matches neither gets 404 {"error": "no route"}. Handlers run on the server's
threads; fake.lock guards state they share.
"""

import argparse
import base64
import fcntl
import glob
import importlib.util
import json
import os
import socket
import ssl
import subprocess
import sys
import tempfile
import threading
import time
import traceback
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import urlsplit

HERE = os.path.dirname(os.path.abspath(__file__))


def _openssl(*args):
    subprocess.run(["openssl", *args], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.PIPE)


def _valid_for_a_day(path):
    if not os.path.exists(path):
        return False
    checked = subprocess.run(["openssl", "x509", "-checkend", "86400", "-noout", "-in", path],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return checked.returncode == 0


def ensure_pki(pki_dir):
    """The CA and the server's certificate and key in pki_dir, made when missing or ageing."""
    os.makedirs(pki_dir, mode=0o700, exist_ok=True)
    paths = {name: os.path.join(pki_dir, name) for name in ("ca.pem", "server.pem", "server.key")}
    with open(os.path.join(pki_dir, ".lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if all(_valid_for_a_day(paths[n]) for n in ("ca.pem", "server.pem")) and os.path.exists(
                paths["server.key"]):
            return paths
        old_umask = os.umask(0o077)
        try:
            with tempfile.TemporaryDirectory(dir=pki_dir) as work:
                made = lambda name: os.path.join(work, name)
                ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes"]
                _openssl("req", "-x509", *ec, "-keyout", made("ca.key"), "-out", made("ca.pem"),
                         "-days", "30", "-subj", "/CN=Lumiframe test CA",
                         "-addext", "basicConstraints=critical,CA:TRUE",
                         "-addext", "keyUsage=critical,keyCertSign,cRLSign")
                _openssl("req", *ec, "-keyout", made("server.key"), "-out", made("server.csr"),
                         "-subj", "/CN=127.0.0.1")
                with open(made("server.ext"), "w") as ext:
                    ext.write("subjectAltName=IP:127.0.0.1,IP:::1,DNS:localhost\n"
                              "basicConstraints=CA:FALSE\n"
                              "keyUsage=critical,digitalSignature\n"
                              "extendedKeyUsage=serverAuth\n")
                _openssl("x509", "-req", "-in", made("server.csr"), "-CA", made("ca.pem"),
                         "-CAkey", made("ca.key"), "-set_serial",
                         str(int.from_bytes(os.urandom(8), "big")), "-days", "30",
                         "-extfile", made("server.ext"), "-out", made("server.pem"))
                # The key first: a reader that sees the new certificate finds its key.
                for name in ("server.key", "server.pem", "ca.pem"):
                    os.replace(made(name), paths[name])
        finally:
            os.umask(old_umask)
        return paths


class Fake:
    """Scripts, code routes and the record of every request."""

    def __init__(self):
        self.lock = threading.Lock()
        self.scripts = {}
        self.routes = {}
        self.record = []

    def route(self, method, path, handler):
        with self.lock:
            self.routes[(method.upper(), path)] = handler

    def script(self, method, path, replies):
        if isinstance(replies, dict):
            replies = [replies]
        with self.lock:
            self.scripts[(method.upper(), path)] = list(replies) or [{}]

    def clear(self):
        with self.lock:
            self.scripts.clear()
            self.record.clear()

    def requests(self):
        with self.lock:
            return list(self.record)

    def take(self, method, path):
        """The next scripted reply, a code route, or None."""
        with self.lock:
            replies = self.scripts.get((method, path))
            if replies:
                return replies.pop(0) if len(replies) > 1 else replies[0]
            return self.routes.get((method, path))

    def remember(self, entry):
        with self.lock:
            self.record.append(entry)


def make_handler(fake, scheme):
    class Handler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"
        server_version = "FakeService/1"

        def log_message(self, *args):
            pass

        def _handle(self):
            method = self.command.upper()
            path = urlsplit(self.path).path
            reply = fake.take(method, path)
            entry = {"method": method, "target": self.path, "path": path, "scheme": scheme,
                     "headers": [[k, v] for k, v in self.headers.items()], "body": None}
            if isinstance(reply, dict) and reply.get("skip_body_read"):
                fake.remember(entry)
                self.close_connection = True
            else:
                length = int(self.headers.get("Content-Length") or 0)
                entry["body"] = self.rfile.read(length).decode("utf-8", "replace")
                fake.remember(entry)
            if callable(reply):
                reply = reply(dict(entry))
            if reply is None:
                reply = {"status": 404, "json": {"error": "no route"}}
            self._answer(reply)

        def _answer(self, reply):
            time.sleep(reply.get("delay_ms", 0) / 1000)
            if reply.get("hang_up"):
                self.close_connection = True
                self.connection.shutdown(socket.SHUT_RDWR)
                return
            headers = reply.get("headers", [])
            headers = list(headers.items()) if isinstance(headers, dict) else [tuple(h) for h in headers]
            if "json" in reply:
                body = json.dumps(reply["json"], ensure_ascii=False).encode()
                headers.append(("Content-Type", "application/json"))
            elif "body_b64" in reply:
                body = base64.b64decode(reply["body_b64"])
            else:
                body = reply.get("body", "").encode()
            chunks = [(c.get("data", "").encode(), c.get("delay_ms", 0))
                      for c in reply.get("chunks", [])]
            if chunks:
                body = b"".join(data for data, _ in chunks)
            self.send_response(reply.get("status", 200))
            for name, value in headers:
                self.send_header(name, value)
            self.send_header("Content-Length", str(len(body)))
            if self.close_connection:
                self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.flush()
            time.sleep(reply.get("stall_ms", 0) / 1000)
            if not chunks:
                self.wfile.write(body)
                return
            for data, delay_ms in chunks:
                time.sleep(delay_ms / 1000)
                self.wfile.write(data)
                self.wfile.flush()

        do_GET = do_POST = do_PUT = do_DELETE = do_PATCH = do_HEAD = _handle

    return Handler


class Server(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = False

    def __init__(self, handler, context=None):
        self.context = context
        super().__init__(("127.0.0.1", 0), handler)

    def get_request(self):
        sock, address = self.socket.accept()
        if self.context is None:
            return sock, address
        # The handshake runs on the connection's own thread, not in the accept loop.
        return self.context.wrap_socket(sock, server_side=True,
                                        do_handshake_on_connect=False), address

    def handle_error(self, request, client_address):
        # Clients that give up or refuse the certificate are part of the tests; faults in a
        # script or a route are shown.
        if not isinstance(sys.exc_info()[1], (ConnectionError, TimeoutError, ssl.SSLError)):
            traceback.print_exc()


def load_route_modules(fake):
    for path in sorted(glob.glob(os.path.join(HERE, "fake_routes_*.py"))):
        name = os.path.splitext(os.path.basename(path))[0]
        spec = importlib.util.spec_from_file_location(name, path)
        module = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(module)
        module.register(fake)


def answer(command, fake):
    kind = command.get("cmd")
    if kind == "script":
        fake.script(command["method"], command["path"], command.get("replies", [{}]))
        return {"ok": True}
    if kind == "requests":
        return {"requests": fake.requests()}
    if kind == "clear":
        fake.clear()
        return {"ok": True}
    return {"error": "unknown command"}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--pki", required=True, help="folder of the test CA and certificate")
    options = parser.parse_args()

    paths = ensure_pki(options.pki)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(paths["server.pem"], paths["server.key"])

    fake = Fake()
    load_route_modules(fake)
    servers = [Server(make_handler(fake, "https"), context), Server(make_handler(fake, "http"))]
    for server in servers:
        threading.Thread(target=server.serve_forever, daemon=True).start()
    print(json.dumps({"port": servers[0].server_address[1],
                      "plain_port": servers[1].server_address[1]}), flush=True)

    for line in sys.stdin:
        if not line.strip():
            continue
        try:
            result = answer(json.loads(line), fake)
        except (ValueError, KeyError) as error:
            result = {"error": str(error)}
        print(json.dumps(result, ensure_ascii=False), flush=True)
    os._exit(0)  # at once: connections still open end with the process


if __name__ == "__main__":
    main()
