#!/usr/bin/env python3
"""Runs the game against a promotion server on loopback.

Serves two descriptors (/gif.json with one app, /more.json with four), a
generated PNG picture per app and remote settings turning the ads on, writes a
settings file pointing the promotion lists and the remote settings at them, then runs the game with the given arguments plus --settings and
--data-dir. Exits with the game's exit code.

usage: serve_promotion.py WORK_DIR GAME_BINARY [GAME_ARGS...]
"""
import http.server
import json
import os
import shutil
import struct
import subprocess
import sys
import threading
import zlib

APPS = [
    ("Sky Run", "com.nimbrel.sky run/../x", (86, 156, 230)),
    ("Petal Tea", "com.nimbrel.petaltea", (236, 120, 160)),
    ("Star Bakery", "com.nimbrel.starbakery", (246, 184, 70)),
    ("Moon Garden", "com.nimbrel.moongarden", (120, 190, 130)),
]


def png(width, height, colour):
    """A picture of `colour`: a vertical fade with a light diagonal band."""
    r0, g0, b0 = colour
    rows = []
    for y in range(height):
        row = bytearray([0])
        fade = 0.65 + 0.35 * y / height
        for x in range(width):
            band = abs((x + y) % 120 - 60) < 14
            k = 1.25 if band else fade
            row += bytes(min(255, int(c * k)) for c in (r0, g0, b0)) + b"\xff"
        rows.append(bytes(row))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) +
            chunk(b"IEND", b""))


def main():
    work, game, args = sys.argv[1], sys.argv[2], sys.argv[3:]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(os.path.join(work, "data"))
    pictures = {"/pic/%d.png" % i: png(240, 280, c) for i, (_, _, c) in enumerate(APPS)}

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            port = self.server.server_address[1]
            def listing(count):
                return json.dumps({"Version": 1, "AppsList-Android": [
                    {"AppTitle": t, "Id": i, "IconUrl": "http://127.0.0.1:%d/pic/%d.png" % (port, n)}
                    for n, (t, i, _) in enumerate(APPS[:count])]}).encode()
            bodies = {"/gif.json": listing(1), "/more.json": listing(len(APPS)),
                      "/settings.json": json.dumps({"showAds": True}).encode()}
            bodies.update(pictures)
            body = bodies.get(self.path)
            if body is None:
                self.send_error(404)
                return
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    base = "http://127.0.0.1:%d" % server.server_address[1]
    settings = os.path.join(work, "settings.json")
    with open(settings, "w") as f:
        json.dump({"gif_promo_url": base + "/gif.json", "more_apps_url": base + "/more.json",
                   "native_ads_url": base + "/more.json", "self_promo_url": base + "/more.json",
                   "remote_settings_url": base + "/settings.json", "offline": False}, f)
    rc = subprocess.call([game] + args + ["--settings", settings, "--data-dir", os.path.join(work, "data")])
    server.shutdown()
    sys.exit(rc)


if __name__ == "__main__":
    main()
