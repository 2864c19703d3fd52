#!/usr/bin/env python3
"""Serves build/web (or DIR) over HTTP as a static host should: a file's brotli or gzip form
(NAME.br, NAME.gz, made by scripts/build-web.sh) to a browser that accepts it, with
Content-Encoding and Vary: Accept-Encoding, and the right type for .wasm and the manifest.

    scripts/serve-web.py [--bind ADDRESS] [--directory DIR] [--count] [PORT]

PT_SERVE_LOG=1 in the environment logs each request with the encodings it accepted.
"""
import argparse
import email.utils
import functools
import http.server
import os
import socketserver


def accepted(header):
    """The encodings an Accept-Encoding header allows (a q of 0 refuses one)."""
    codings = set()
    for part in header.split(","):
        name, _, params = part.strip().partition(";")
        q = 1.0
        for param in params.split(";"):
            key, _, value = param.strip().partition("=")
            if key == "q":
                try:
                    q = float(value)
                except ValueError:
                    q = 0.0
        if name and q > 0:
            codings.add(name.strip().lower())
    return codings


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".mjs": "text/javascript",
        ".webmanifest": "application/manifest+json",
        ".ttf": "font/ttf",
    }

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            index = os.path.join(path, "index.html")
            if not self.path.split("?", 1)[0].endswith("/") or not os.path.isfile(index):
                return super().send_head()
            path = index
        # A compressed form older than its file is stale (the file was edited by hand): not used.
        forms = [(c, path + ext) for c, ext in (("br", ".br"), ("gzip", ".gz"))
                 if os.path.isfile(path + ext) and os.path.isfile(path) and os.stat(path + ext).st_mtime >= os.stat(path).st_mtime]
        if not os.path.isfile(path) or not forms:
            return super().send_head()
        allowed = accepted(self.headers.get("Accept-Encoding", ""))
        coding, chosen = next(((c, p) for c, p in forms if c in allowed), (None, path))
        try:
            f = open(chosen, "rb")
        except OSError:
            self.send_error(404, "File not found")
            return None
        stat = os.fstat(f.fileno())
        modified = int(os.stat(path).st_mtime)
        since = self.headers.get("If-Modified-Since")
        if since and "If-None-Match" not in self.headers:
            try:
                if email.utils.parsedate_to_datetime(since).timestamp() >= modified:
                    f.close()
                    self.send_response(304)
                    self.send_header("Vary", "Accept-Encoding")
                    self.end_headers()
                    return None
            except (TypeError, ValueError, IndexError, OverflowError):
                pass
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        if coding:
            self.send_header("Content-Encoding", coding)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(stat.st_size))
        self.send_header("Last-Modified", self.date_time_string(modified))
        self.end_headers()
        return f

    def log_message(self, format, *args):
        if os.environ.get("PT_SERVE_LOG"):
            super().log_message(format + " [%s]", *args, self.headers.get("Accept-Encoding"))

    # With --count, every byte sent is counted and GET /.bytes-sent answers the total since the
    # last such request (and starts again from 0): what a visit fetched over the wire.
    counting = False
    sent = 0

    def do_GET(self):
        if self.counting and self.path == "/.bytes-sent":
            body = str(Handler.sent).encode()
            Handler.sent = 0
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Cache-Control", "no-store")
            self.end_headers()
            self.wfile.write(body)
            return
        if self.counting:
            self.wfile = Counted(self.wfile)
        super().do_GET()


class Counted:
    def __init__(self, out):
        self.out = out

    def write(self, data):
        Handler.sent += len(data)
        return self.out.write(data)

    def __getattr__(self, name):
        return getattr(self.out, name)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("port", nargs="?", type=int, default=8000)
    parser.add_argument("--bind", default="")
    parser.add_argument("--count", action="store_true", help="count the bytes sent (GET /.bytes-sent)")
    parser.add_argument("--directory", default=os.path.join(here, "..", "build", "web"))
    args = parser.parse_args()
    Handler.counting = args.count
    handler = functools.partial(Handler, directory=args.directory)
    with Server((args.bind, args.port), handler) as server:
        server.serve_forever()


if __name__ == "__main__":
    main()
