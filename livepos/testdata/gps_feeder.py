#!/usr/bin/env python3
"""A GPS relay for running the program by hand: listens on 127.0.0.1 and sends
each client the sentences of lake_track.nmea (made by livefeeds_test.cpp), one
every 0.5 s, then keeps the connection open until the client closes it.

usage: python3 gps_feeder.py [PORT] [--loop]   (port 10110 by default)
"""
import os
import socket
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def serve(conn, lines, loop):
    try:
        while True:
            for line in lines:
                conn.sendall(line)
                time.sleep(0.5)
            if not loop:
                break
        # Stay connected, silent, until the program closes the connection.
        while conn.recv(4096):
            pass
    except OSError:
        pass
    finally:
        conn.close()


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    try:
        port = int(args[0]) if args else 10110
        if not 0 < port < 65536:
            raise ValueError
    except ValueError:
        sys.exit(f"gps_feeder: {args[0]} is not a port number\n{__doc__.strip()}")
    loop = "--loop" in sys.argv
    with open(os.path.join(HERE, "lake_track.nmea"), "rb") as f:
        lines = [l for l in f.read().splitlines(keepends=True) if l.strip()]
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", port))
    server.listen(4)
    print(f"gps_feeder: {len(lines)} sentences on 127.0.0.1:{port}", flush=True)
    while True:
        conn, peer = server.accept()
        print(f"gps_feeder: client {peer[0]}:{peer[1]}", flush=True)
        threading.Thread(target=serve, args=(conn, lines, loop), daemon=True).start()


if __name__ == "__main__":
    main()
