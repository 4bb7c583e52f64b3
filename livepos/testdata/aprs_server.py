#!/usr/bin/env python3
"""An APRS-IS server stand-in for running the program by hand: listens on
127.0.0.1, prints the login it receives, then sends a comment line and the
three stations of demo_stations.aprs (made by livefeeds_test.cpp), again every
30 s, until the client closes the connection.

usage: python3 aprs_server.py [PORT]   (port 14580 by default)
"""
import os
import socket
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def serve(conn, lines):
    try:
        conn.sendall(b"# zv APRS-IS stand-in\r\n")
        login = b""
        conn.settimeout(10)
        # The AGW request frame (36 bytes), CR LF, then the login line.
        while login.count(b"\n") < 2 and len(login) < 1024:
            chunk = conn.recv(1)
            if not chunk:
                return
            login += chunk
        print(f"aprs_server: login {login!r}", flush=True)
        conn.sendall(b"# logresp nocall unverified, server ZVSTANDIN\r\n")
        conn.settimeout(None)
        while True:
            for line in lines:
                conn.sendall(line)
                time.sleep(0.3)
            time.sleep(30)
    except OSError:
        pass
    finally:
        conn.close()


def main():
    port = int(sys.argv[1]) if len(sys.argv) > 1 else 14580
    with open(os.path.join(HERE, "demo_stations.aprs"), "rb") as f:
        lines = [l for l in f.read().splitlines(keepends=True) if l.strip()]
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", port))
    server.listen(4)
    print(f"aprs_server: {len(lines)} stations on 127.0.0.1:{port}", flush=True)
    while True:
        conn, peer = server.accept()
        print(f"aprs_server: client {peer[0]}:{peer[1]}", flush=True)
        threading.Thread(target=serve, args=(conn, lines), daemon=True).start()


if __name__ == "__main__":
    main()
