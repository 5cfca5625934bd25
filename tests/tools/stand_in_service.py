#!/usr/bin/env python3
"""A stand-in for the MSI Center SDK service, for tests and demonstrations only.

It listens on 127.0.0.1 alone, records every byte each connection brings, and then answers
in one of these ways:
  reply   send one byte, then wait for the client to close (what the real service is known
          to do)
  close   close its side without sending anything, then wait for the client to close
  silent  send nothing and keep the connection open until the client closes it
  reset   end the connection with a TCP reset
It notes when the whole message had arrived and when the client closed its side, so that a
test can time the client's wait between the two. Every wait is bounded, so a stuck client
cannot keep a test run alive.

Run as a program it listens on the default port and prints what it receives.
"""

import argparse
import socket
import struct
import sys
import threading
import time

MODES = ("reply", "close", "silent", "reset")
DEFAULT_PORT = 32682
HEADER = bytes([0x68, 0x00, 0x00, 0x00, 0x00, 0x12])
# How long a connection may stay open on our side, whatever the client does.
CONNECTION_LIMIT = 10.0


class Connection:
    def __init__(self, peer):
        self.peer = peer
        self.received = b""
        self.accepted_at = time.monotonic()
        self.message_at = None  # when the whole message had arrived
        # The same moment on the wall clock, which programs under Wine share, to time a
        # client's end by the times its launcher reports.
        self.message_wall_clock = None
        self.closed_by_client = False
        self.closed_at = None  # when the client's close arrived

    def __repr__(self):
        return f"<connection from {self.peer[0]}:{self.peer[1]} that brought {self.received!r}>"

    def body(self):
        return self.received[len(HEADER):].decode("utf-8", "replace")


class StandInService:
    def __init__(self, port=0, mode="reply", reply=b"\x01", on_message=None):
        if mode not in MODES:
            raise ValueError(f"unknown mode {mode}")
        self.mode = mode
        self.reply = reply
        self.on_message = on_message
        self.connections = []
        self._lock = threading.Lock()
        self._done = threading.Condition(self._lock)
        self._handled = 0
        self._stopping = threading.Event()
        self._listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self._listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self._listener.bind(("127.0.0.1", port))
        self._listener.listen(8)
        self._listener.settimeout(0.2)
        self.port = self._listener.getsockname()[1]
        self._thread = threading.Thread(target=self._accept_loop, daemon=True)
        self._workers = []

    def __enter__(self):
        self._thread.start()
        return self

    def __exit__(self, *exc):
        self.stop()

    def stop(self):
        self._stopping.set()
        self._thread.join(5)
        for worker in self._workers:
            worker.join(CONNECTION_LIMIT + 1)
        self._listener.close()

    def forget(self):
        """Drops what was recorded so far, once every connection has been handled."""
        with self._done:
            self.connections.clear()
            self._handled = 0

    def wait_for_connections(self, count, timeout=10.0):
        """Waits until `count` connections have been fully handled."""
        deadline = time.monotonic() + timeout
        with self._done:
            while self._handled < count:
                left = deadline - time.monotonic()
                if left <= 0:
                    break
                self._done.wait(left)
            return list(self.connections)

    def _accept_loop(self):
        while not self._stopping.is_set():
            try:
                client, peer = self._listener.accept()
            except socket.timeout:
                continue
            except OSError:
                return
            connection = Connection(peer)
            with self._lock:
                self.connections.append(connection)
            worker = threading.Thread(target=self._serve, args=(client, connection), daemon=True)
            self._workers.append(worker)
            worker.start()

    @staticmethod
    def _receive(client, connection, deadline):
        """One read before the deadline: True when bytes came, False on a quiet spell, None
        once the client has closed its side or the connection failed."""
        client.settimeout(max(0.05, min(0.5, deadline - time.monotonic())))
        try:
            chunk = client.recv(4096)
        except socket.timeout:
            return False
        except OSError:
            return None
        if not chunk:
            connection.closed_by_client = True
            connection.closed_at = time.monotonic()
            return None
        connection.received += chunk
        return True

    def _read_message(self, client, connection, deadline):
        # The client writes the whole command at once; a body ends with its closing brace.
        while time.monotonic() < deadline:
            if self._receive(client, connection, deadline) is None:
                return
            if len(connection.received) > len(HEADER) and connection.received.endswith(b"}"):
                connection.message_at = time.monotonic()
                connection.message_wall_clock = time.time()
                return

    def _drain(self, client, connection, deadline):
        # Records whatever else arrives until the client closes its side.
        while not connection.closed_by_client and time.monotonic() < deadline:
            if self._receive(client, connection, deadline) is None:
                return

    def _serve(self, client, connection):
        deadline = connection.accepted_at + CONNECTION_LIMIT
        try:
            self._read_message(client, connection, deadline)
            if self.on_message:
                self.on_message(connection)
            if self.mode == "reply":
                client.sendall(self.reply)
                self._drain(client, connection, deadline)
            elif self.mode == "close":
                client.shutdown(socket.SHUT_WR)
                self._drain(client, connection, deadline)
            elif self.mode == "silent":
                self._drain(client, connection, deadline)
            elif self.mode == "reset":
                client.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        except OSError:
            pass
        finally:
            client.close()
            with self._done:
                self._handled += 1
                self._done.notify_all()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--port", type=int, default=DEFAULT_PORT)
    parser.add_argument("--mode", choices=MODES, default="reply")
    args = parser.parse_args()

    def show(connection):
        data = connection.received
        print(f"stand-in service: {len(data)} bytes from {connection.peer[0]}:{connection.peer[1]}")
        print(f"  header: {data[:len(HEADER)].hex(' ')}")
        print(f"  body:   {connection.body()}", flush=True)

    with StandInService(args.port, args.mode, on_message=show) as service:
        print(f"stand-in service listening on 127.0.0.1:{service.port} ({args.mode})", flush=True)
        try:
            while True:
                time.sleep(3600)
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
