#!/usr/bin/env python3
"""Serves the web page's folder on 127.0.0.1 and prints its address.

Usage: serve_web.py FOLDER [PORT]   (port 0 takes a free one)
"""
import functools
import http.server
import sys


class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream",
                      ".webmanifest": "application/manifest+json"}

    def log_message(self, format, *args):  # noqa: A002 - the base class's name
        pass

    # The base class answers "not modified" by the file's time in whole seconds,
    # so a page rebuilt within a second of being fetched would keep its old
    # files (and the page's worker would never see its new version). Every
    # answer is the file as it is now.
    def send_head(self):
        del self.headers["If-Modified-Since"]
        return super().send_head()

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()


def main():
    folder = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8000
    handler = functools.partial(PageHandler, directory=folder)
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        print(f"Kwizzo is served at http://127.0.0.1:{server.server_address[1]}/ (Ctrl-C stops)", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
