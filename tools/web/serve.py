#!/usr/bin/python3
"""Serves the web build as it is meant to be served.

  serve.py BUILD_WEB_DIR [PORT] [--lan] [--https]

Each file goes out in the compression made for it at build time (Brotli,
else gzip, as the browser accepts), with its type, and revalidated on every
visit (the page and its files change together, by version). --lan listens on
every address and prints this machine's address on the local network, for a
phone; --https serves over TLS with a self-signed certificate made once into
BUILD_WEB_DIR/tls/, since a phone's browser gives the motion sensor and the
offline worker only to a secure page.
"""
import argparse
import email.utils
import http.server
import os
import socket
import ssl
import subprocess
import sys
import threading
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".pack": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".json": "application/json",
    ".svg": "image/svg+xml",
    ".png": "image/png",
    ".ico": "image/x-icon",
    ".txt": "text/plain; charset=utf-8",
}
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted(header):
    """The content codings an Accept-Encoding header allows."""
    out = set()
    for part in (header or "").split(","):
        name, _, params = part.strip().partition(";")
        if params.strip().replace(" ", "") in ("q=0", "q=0.0", "q=0.00", "q=0.000"):
            continue
        out.add(name.strip().lower())
    return out


class Handler(http.server.BaseHTTPRequestHandler):
    folder = "."
    quiet = False
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):
        if not self.quiet:
            sys.stderr.write("serve: " + fmt % args + "\n")

    def locate(self):
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        if path.endswith("/"):
            path += "index.html"
        full = os.path.realpath(os.path.join(self.folder, path.lstrip("/")))
        root = os.path.realpath(self.folder)
        if not full.startswith(root + os.sep) or not os.path.isfile(full):
            return None
        return full

    def do_HEAD(self):
        self.answer(body=False)

    def do_GET(self):
        self.answer(body=True)

    def answer(self, body):
        full = self.locate()
        if not full:
            self.send_error(404, "Not Found")
            return
        send, coding = full, None
        codings = accepted(self.headers.get("Accept-Encoding"))
        for name, suffix in ENCODINGS:
            if name in codings and os.path.isfile(full + suffix):
                send, coding = full + suffix, name
                break
        info = os.stat(send)
        tag = f'"{info.st_mtime_ns:x}-{info.st_size:x}{"-" + coding if coding else ""}"'
        unchanged = self.headers.get("If-None-Match") == tag
        self.send_response_only(304 if unchanged else 200)
        self.send_header("Date", self.date_time_string())
        self.send_header("ETag", tag)
        self.send_header("Last-Modified", email.utils.formatdate(info.st_mtime, usegmt=True))
        # Checked every time, cheap when unchanged: no visit mixes two builds.
        self.send_header("Cache-Control", "no-cache")
        self.send_header("Vary", "Accept-Encoding")
        if unchanged:
            self.end_headers()
            return
        self.send_header("Content-Type", TYPES.get(os.path.splitext(full)[1], "application/octet-stream"))
        if coding:
            self.send_header("Content-Encoding", coding)
        self.send_header("Content-Length", str(info.st_size))
        self.end_headers()
        if body:
            with open(send, "rb") as f:
                while chunk := f.read(1 << 16):
                    self.wfile.write(chunk)


def lan_address():
    """This machine's address toward the local network (no packet is sent)."""
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as probe:
        try:
            probe.connect(("192.0.2.1", 9))
            return probe.getsockname()[0]
        except OSError:
            return "127.0.0.1"


def certificate(folder, address):
    """The self-signed certificate in folder/tls/, made the first time."""
    tls = os.path.join(folder, "tls")
    cert, key = os.path.join(tls, "cert.pem"), os.path.join(tls, "key.pem")
    if not (os.path.isfile(cert) and os.path.isfile(key)):
        os.makedirs(tls, exist_ok=True)
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "3650",
                        "-subj", "/CN=Adrian", "-keyout", key, "-out", cert,
                        "-addext", f"subjectAltName=DNS:localhost,IP:127.0.0.1,IP:{address}"],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return cert, key


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, *args):
        self.connections = set()
        self.lock = threading.Lock()
        super().__init__(*args)

    def process_request(self, request, client_address):
        with self.lock:
            self.connections.add(request)
        super().process_request(request, client_address)

    def shutdown_request(self, request):
        with self.lock:
            self.connections.discard(request)
        super().shutdown_request(request)

    def server_close(self):
        # Kept-alive connections too: once closed, nothing more is served.
        super().server_close()
        with self.lock:
            for connection in self.connections:
                try:
                    connection.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass

    def handle_error(self, request, client_address):
        # A browser that leaves a page drops its downloads: not the server's fault.
        if not isinstance(sys.exc_info()[1], (ConnectionError, ssl.SSLError)):
            super().handle_error(request, client_address)


def make_server(folder, host="127.0.0.1", port=0, https=False, quiet=True):
    """A server of the folder on its own thread; .server_address, .shutdown()."""
    handler = type("FolderHandler", (Handler,), {"folder": folder, "quiet": quiet})
    server = Server((host, port), handler)
    if https:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(*certificate(folder, lan_address()))
        server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def main():
    parser = argparse.ArgumentParser(description="Serve the web build")
    parser.add_argument("folder")
    parser.add_argument("port", nargs="?", type=int, default=8080)
    parser.add_argument("--lan", action="store_true", help="listen on every address, for a phone on the network")
    parser.add_argument("--https", action="store_true", help="serve over TLS with a self-signed certificate")
    args = parser.parse_args()
    server = make_server(os.path.abspath(args.folder), "0.0.0.0" if args.lan else "127.0.0.1", args.port,
                         args.https, quiet=False)
    scheme = "https" if args.https else "http"
    print(f"web: open {scheme}://localhost:{args.port}/ (Ctrl-C stops)")
    if args.lan:
        print(f"web: on the local network: {scheme}://{lan_address()}:{args.port}/")
    if args.https:
        print("web: the certificate is self-signed: the browser asks once to trust it")
    try:
        threading.Event().wait()
    except KeyboardInterrupt:
        server.shutdown()


if __name__ == "__main__":
    main()
