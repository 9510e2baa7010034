#!/usr/bin/env python3
"""A print server that stops answering, for the printing tests.

    stall_proxy.py SOCKET COUNT [DRIP_MS]

Listens on 127.0.0.1 (a free port, written as the first line of standard output) and passes
the first COUNT HTTP requests of its clients, counted over all connections, to the real server
listening on the Unix socket SOCKET, with their answers. Every later request is read and kept:
the server takes it and never answers, on that connection and every other one. With DRIP_MS,
it answers each later request instead with a head that never ends, one byte every DRIP_MS
milliseconds: a server that is always about to answer. Each request is reported on standard
output as "N passed|held REQUEST-LINE". Ends when standard input closes (the test ended or was
killed) or after an hour.
"""
import os
import selectors
import socket
import sys
import time


class Requests:
    """Splits what a client sends into HTTP/1.1 requests, so that each byte is known to belong
    to the request it is part of: a head, then a body of Content-Length bytes or in chunks."""

    def __init__(self, number):
        self.number = number  # gives the next request's number, counted over all clients
        self.current = None
        self.state = "head"
        self.line = self.head = b""
        self.left = 0

    def feed(self, data):
        """The pieces of data, each with the number of the request it belongs to, and the
        request lines of the heads that ended in it."""
        pieces, heads = [], []
        pos = 0
        while pos < len(data):
            if self.current is None:
                self.current = self.number()
                self.state, self.line, self.head = "head", b"", b""
            number, start = self.current, pos
            if self.state in ("head", "size", "trailer"):
                end = data.find(b"\n", pos)
                end = len(data) if end < 0 else end + 1
                self.line += data[pos:end]
                pos = end
                if self.line.endswith(b"\n"):
                    line, self.line = self.line, b""
                    self.end_of_line(line, heads)
            else:  # "body" or "chunk": a counted run of bytes
                take = min(self.left, len(data) - pos)
                pos += take
                self.left -= take
                if self.left == 0:
                    if self.state == "body":
                        self.current = None
                    else:
                        self.state = "size"
            pieces.append((number, data[start:pos]))
        return pieces, heads

    def end_of_line(self, line, heads):
        if self.state == "head":
            if line.strip():
                self.head += line
                return
            # The blank line: the head is complete.
            lines = self.head.split(b"\r\n")
            heads.append((self.current, lines[0].decode("latin-1")))
            fields = {}
            for field in lines[1:]:
                if b":" in field:
                    key, value = field.split(b":", 1)
                    fields[key.strip().lower()] = value.strip().lower()
            length = int(fields.get(b"content-length", b"0") or b"0")
            if b"chunked" in fields.get(b"transfer-encoding", b""):
                self.state = "size"
            elif length > 0:
                self.state, self.left = "body", length
            else:
                self.current = None
        elif self.state == "size":
            text = line.strip().split(b";")[0]
            if not text:
                return  # the line break after a chunk's data
            size = int(text, 16)
            if size == 0:
                self.state = "trailer"
            else:
                self.state, self.left = "chunk", size
        elif not line.strip():  # the blank line that ends the trailer
            self.current = None


def main():
    upstream_path, count = sys.argv[1], int(sys.argv[2])
    drip = int(sys.argv[3]) / 1000.0 if len(sys.argv) > 3 else None
    dripping = {}  # client socket -> when its next byte goes
    numbers = iter(range(1, 1 << 30))
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    print(listener.getsockname()[1], flush=True)

    selector = selectors.DefaultSelector()
    selector.register(listener, selectors.EVENT_READ, ("listen", None))
    selector.register(sys.stdin, selectors.EVENT_READ, ("stdin", None))
    stalled = False
    pairs = {}  # socket -> (its peer, the client's Requests or None for the server's side)

    def close(sock):
        peer, _ = pairs.pop(sock, (None, None))
        for s in (sock, peer):
            if s is not None:
                dripping.pop(s, None)
                pairs.pop(s, None)
                try:
                    selector.unregister(s)
                except (KeyError, ValueError):
                    pass
                s.close()

    end = time.monotonic() + 3600
    while time.monotonic() < end:
        now = time.monotonic()
        for client, due in list(dripping.items()):
            if due <= now:
                try:
                    client.sendall(b"a")
                    dripping[client] = due + drip
                except OSError:
                    dripping.pop(client, None)
        wait = 1 if not dripping else max(0, min(dripping.values()) - time.monotonic())
        for key, _ in selector.select(timeout=wait):
            kind, _ = key.data
            sock = key.fileobj
            if kind == "stdin":
                if not os.read(sys.stdin.fileno(), 4096):
                    return
                continue
            if kind == "listen":
                client, _ = listener.accept()
                server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                server.connect(upstream_path)
                pairs[client] = (server, Requests(lambda: next(numbers)))
                pairs[server] = (client, None)
                selector.register(client, selectors.EVENT_READ, ("peer", None))
                selector.register(server, selectors.EVENT_READ, ("peer", None))
                continue
            if sock not in pairs:
                continue
            peer, requests = pairs[sock]
            try:
                data = sock.recv(65536)
            except OSError:
                data = b""
            if not data:
                close(sock)
                continue
            if requests is None:  # the server's answer
                peer.sendall(data)
                continue
            pieces, heads = requests.feed(data)
            for number, line in heads:
                print(number, "passed" if number <= count else "held", line, flush=True)
                if number > count and drip is not None and sock not in dripping:
                    sock.sendall(b"HTTP/1.1 200 OK\r\nX-Drip: ")
                    dripping[sock] = time.monotonic() + drip
            for number, piece in pieces:
                if number > count:
                    stalled = True
                if not stalled:
                    peer.sendall(piece)


if __name__ == "__main__":
    main()
