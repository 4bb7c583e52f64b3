#!/usr/bin/env python3
"""Loopback servers for the tests of the downloads.

    internet_testserver.py http  ROOT LOG [CERT]   HTTP (HTTPS with CERT) serving ROOT
    internet_testserver.py proxy LOG               an HTTP proxy that answers itself
    internet_testserver.py ftp   ROOT LOG          anonymous read-only FTP serving ROOT

Listens on 127.0.0.1 on a free port and prints "PORT <n>" on one line.
Every request line (with its User-Agent) is appended to LOG before the
request is answered, so a client that has its answer finds the line. Ends when its
standard input closes or after a bounded lifetime, whichever comes first.

Special HTTP paths beside the files of ROOT:
    /slow/NAME   the file NAME sent in 1 KiB pieces, one every 100 ms
    /drip/NAME   the file NAME sent in 256-byte pieces, one every 100 ms (a line
                 of 2.5 KB/s)
    /cut/NAME    headers announcing the whole of NAME, then half of it, then the
                 connection is closed
    /moved/NAME  a redirection to /NAME
    /loop/NAME   a redirection to itself, for ever
    /away/PORT/NAME  a redirection to plain HTTP on 127.0.0.1:PORT, /NAME
    /to/ADDRESS  a redirection to ADDRESS as it stands (percent-encoded in the request)
    /stall/NAME  no answer at all for 20 s, then the file
    /trickle/NAME  the first byte of NAME alone, then after 300 ms the rest
    /crawl/NAME  headers announcing NAME, then 2 bytes a second (for at most 30 s)
    /endless/NAME  no length announced, then zeros as fast as they go (for at most
                 256 MiB or 30 s) after the first bytes of NAME
    /gzip/NAME   the file NAME gzip-compressed with "Content-Encoding: gzip", whatever
                 the request accepts (as a store of files kept compressed answers)
"""
import gzip
import os
import socketserver
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

LIFETIME_S = 300


def log_line(path, text):
    with open(path, "a", encoding="utf-8") as f:
        f.write(text + "\n")


def watch_stdin_and_clock():
    def stdin_closed():
        try:
            while sys.stdin.buffer.read(1):
                pass
        except Exception:
            pass
        os._exit(0)

    def expire():
        time.sleep(LIFETIME_S)
        os._exit(0)

    threading.Thread(target=stdin_closed, daemon=True).start()
    threading.Thread(target=expire, daemon=True).start()


def make_http_handler(root, log, proxy):
    class Handler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"
        # Headers and body go out in two writes. With Nagle's algorithm the
        # body of a kept-alive connection waits for the client's delayed
        # acknowledgement of the headers (about 40 ms on Linux), which bounded
        # a client to some 25 answers a second on each connection.
        disable_nagle_algorithm = True

        def log_message(self, *args):
            pass

        def do_HEAD(self):
            self.do_GET(head=True)

        def do_GET(self, head=False):
            log_line(log, "%s %s UA=%s" % (self.command, self.path, self.headers.get("User-Agent", "")))
            if proxy:
                body = b"through the proxy\n"
                self.send_response(200)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                if not head:
                    self.wfile.write(body)
                return
            path = urllib.parse.unquote(self.path.split("?", 1)[0])
            mode = ""
            for prefix in ("/slow/", "/drip/", "/cut/", "/moved/", "/stall/", "/trickle/", "/away/", "/crawl/",
                           "/endless/", "/gzip/", "/loop/", "/to/"):
                if path.startswith(prefix):
                    mode = prefix.strip("/")
                    path = "/" + path[len(prefix):]
            if mode == "stall":
                for _ in range(200):
                    time.sleep(0.1)
            if mode in ("moved", "away", "loop", "to"):
                if mode == "loop":
                    path = self.path
                if mode == "to":
                    path = path[1:]
                if mode == "away":
                    port, _, name = path.lstrip("/").partition("/")
                    path = "http://127.0.0.1:%d/%s" % (int(port), name)
                self.send_response(302)
                self.send_header("Location", path)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            name = os.path.normpath(os.path.join(root, path.lstrip("/")))
            if not name.startswith(os.path.abspath(root)) or not os.path.isfile(name):
                body = b"<html><body>404 Not Found</body></html>\n"
                self.send_response(404)
                self.send_header("Content-Type", "text/html")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                if not head:
                    self.wfile.write(body)
                return
            with open(name, "rb") as f:
                data = f.read()
            self.send_response(200)
            if mode == "gzip":
                data = gzip.compress(data)
                self.send_header("Content-Encoding", "gzip")
            if mode == "endless":
                self.send_header("Connection", "close")
                self.end_headers()
                self.close_connection = True
                block = bytes(65536)
                self.wfile.write(data[:16])
                start = time.time()
                try:
                    for _ in range(4096):
                        if time.time() - start > 30:
                            break
                        self.wfile.write(block)
                except OSError:
                    pass
                return
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            if head:
                return
            if mode == "crawl":
                try:
                    for i in range(0, min(len(data), 60), 2):
                        self.wfile.write(data[i:i + 2])
                        self.wfile.flush()
                        time.sleep(1)
                except OSError:
                    pass
                self.close_connection = True
            elif mode in ("slow", "drip"):
                piece = 1024 if mode == "slow" else 256
                for i in range(0, len(data), piece):
                    self.wfile.write(data[i:i + piece])
                    self.wfile.flush()
                    time.sleep(0.1)
            elif mode == "trickle":
                self.wfile.write(data[:1])
                self.wfile.flush()
                time.sleep(0.3)
                self.wfile.write(data[1:])
            elif mode == "cut":
                self.wfile.write(data[: len(data) // 2])
                self.wfile.flush()
                self.close_connection = True
            else:
                self.wfile.write(data)

    return Handler


def serve_http(root, log, cert=None, proxy=False):
    server = ThreadingHTTPServer(("127.0.0.1", 0), make_http_handler(root, log, proxy))
    server.daemon_threads = True
    if cert:
        import ssl
        ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        ctx.load_cert_chain(cert)
        server.socket = ctx.wrap_socket(server.socket, server_side=True)
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever()


def serve_ftp(root, log):
    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.handlers import FTPHandler
    from pyftpdlib.servers import FTPServer
    import logging
    logging.disable(logging.CRITICAL)

    authorizer = DummyAuthorizer()
    authorizer.add_anonymous(root, perm="elr")

    class Handler(FTPHandler):
        def on_login(self, username):
            log_line(log, "LOGIN %s" % username)

        # Logged when the command arrives, before any reply: a client that
        # has its answer always finds the line in the log.
        def ftp_RETR(self, file):
            log_line(log, "RETR %s" % os.path.basename(file))
            return FTPHandler.ftp_RETR(self, file)

        def ftp_PORT(self, line):
            log_line(log, "PORT")
            return FTPHandler.ftp_PORT(self, line)

        def ftp_EPRT(self, line):
            log_line(log, "EPRT")
            return FTPHandler.ftp_EPRT(self, line)

        def ftp_PASV(self, line):
            log_line(log, "PASV")
            return FTPHandler.ftp_PASV(self, line)

        def ftp_EPSV(self, line):
            log_line(log, "EPSV")
            return FTPHandler.ftp_EPSV(self, line)

    Handler.authorizer = authorizer
    Handler.permit_foreign_addresses = False
    server = FTPServer(("127.0.0.1", 0), Handler)
    print("PORT %d" % server.address[1], flush=True)
    server.serve_forever(timeout=0.5)


def main():
    watch_stdin_and_clock()
    kind = sys.argv[1]
    if kind == "http":
        serve_http(sys.argv[2], sys.argv[3], sys.argv[4] if len(sys.argv) > 4 else None)
    elif kind == "proxy":
        serve_http(None, sys.argv[2], proxy=True)
    elif kind == "ftp":
        serve_ftp(sys.argv[2], sys.argv[3])
    else:
        sys.exit("unknown server kind " + kind)


if __name__ == "__main__":
    main()
