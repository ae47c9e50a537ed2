"""A static web server on 127.0.0.1 that treats the deploy folder as a common host does.

- The folder is served under a sub-path (MOUNT, or another `mount`), as on a host
  that keeps several games.
- A file's precompressed twin (.br, then .gz) goes out when the request accepts it
  (nginx's brotli_static and gzip_static, Apache with the folder's .htaccess).
- The folder's _headers file (the format of Netlify's and Cloudflare Pages') adds its
  headers: "/*" patterns are matched against the path inside the folder.
- A request whose path holds one of `held` waits until release() (a slow line for one file).
- `compress_on_the_fly` gzips every answer instead (a plain build folder served by a
  host that compresses), `cors_origin` adds Access-Control-Allow-Origin to every answer.
"""

import fnmatch
import functools
import gzip
import http.server
import os
import socketserver
import threading
import urllib.parse

MOUNT = "/games/snugglevale/"
TYPES = {".wasm": "application/wasm", ".data": "application/octet-stream", ".js": "text/javascript",
         ".html": "text/html; charset=utf-8", ".webmanifest": "application/manifest+json",
         ".png": "image/png", ".jpg": "image/jpeg", ".xml": "text/xml", ".json": "application/json"}


def read_headers_file(folder):
    """The rules of folder/_headers: [(pattern, [(name, value)])], in file order."""
    rules, path = [], os.path.join(folder, "_headers")
    if not os.path.exists(path):
        return rules
    with open(path) as f:
        for line in f:
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            if not line[0].isspace():
                rules.append((line.strip(), []))
            elif rules and ":" in line:
                name, value = line.strip().split(":", 1)
                rules[-1][1].append((name.strip(), value.strip()))
    return rules


class SiteHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def __init__(self, *args, site=None, **kwargs):
        self.site = site
        super().__init__(*args, **kwargs)

    def log_message(self, *args):
        pass

    def do_OPTIONS(self):
        self.send_response(204)
        self.cors_headers()
        self.send_header("Content-Length", "0")
        self.end_headers()

    def cors_headers(self):
        if self.site.cors_origin:
            self.send_header("Access-Control-Allow-Origin", self.site.cors_origin)

    def do_GET(self):
        path = urllib.parse.urlsplit(self.path).path
        self.site.requests.append(path)
        if any(part in path for part in self.site.held):
            self.site.released.wait(120)
        mount = self.site.mount
        if mount != "/" and path == mount.rstrip("/"):
            self.send_response(301)
            self.send_header("Location", mount)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if not path.startswith(mount):
            return self.answer_missing()
        inner = "/" + urllib.parse.unquote(path[len(mount):])
        if inner.endswith("/"):
            inner += "index.html"
        local = os.path.realpath(os.path.join(self.site.folder, inner.lstrip("/")))
        if not local.startswith(self.site.folder + os.sep) or not os.path.isfile(local):
            return self.answer_missing()
        accepted = self.headers.get("Accept-Encoding", "")
        body_path, encoding = local, None
        for twin, name in ((".br", "br"), (".gz", "gzip")):
            if name in accepted and os.path.isfile(local + twin):
                body_path, encoding = local + twin, name
                break
        with open(body_path, "rb") as f:
            body = f.read()
        if encoding is None and self.site.compress_on_the_fly and "gzip" in accepted:
            body, encoding = gzip.compress(body, 6), "gzip"
        self.site.encodings[path] = encoding
        headers = {"Content-Type": TYPES.get(os.path.splitext(local)[1], "application/octet-stream"),
                   "Content-Length": str(len(body))}
        if encoding:
            headers.update({"Content-Encoding": encoding, "Vary": "Accept-Encoding"})
        # The folder's rules set their headers, the last match winning, as on the hosts.
        for pattern, rule in self.site.rules:
            if fnmatch.fnmatchcase(inner, pattern) or (pattern.endswith("/") and inner == pattern + "index.html"):
                headers.update(rule)
        self.send_response(200)
        for name, value in headers.items():
            self.send_header(name, value)
        self.cors_headers()
        self.end_headers()
        self.wfile.write(body)

    def answer_missing(self):
        body = b"not here\n"
        self.send_response(404)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(body)))
        self.cors_headers()
        self.end_headers()
        self.wfile.write(body)


class Site:
    """Serves `folder` at http://127.0.0.1:<port>MOUNT until stop()."""

    def __init__(self, folder, compress_on_the_fly=False, cors_origin=None, mount=MOUNT):
        self.folder = os.path.realpath(folder)
        self.mount = mount
        self.compress_on_the_fly = compress_on_the_fly
        self.cors_origin = cors_origin
        self.rules = read_headers_file(self.folder)
        self.requests = []
        self.encodings = {}  # path -> the Content-Encoding it last went out with (None: plain)
        self.stopped = False
        self.held = []
        self.released = threading.Event()
        handler = functools.partial(SiteHandler, site=self)
        socketserver.ThreadingTCPServer.allow_reuse_address = True
        self.server = socketserver.ThreadingTCPServer(("127.0.0.1", 0), handler)
        self.server.daemon_threads = True
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    @property
    def origin(self):
        return "http://127.0.0.1:%d" % self.server.server_address[1]

    @property
    def url(self):
        return self.origin + self.mount

    def hold(self, part):
        self.held.append(part)
        self.released.clear()

    def release(self):
        self.held = []
        self.released.set()

    def stop(self):
        self.release()
        if self.stopped:
            return
        self.stopped = True
        self.server.shutdown()
        self.server.server_close()
