#!/usr/bin/env python3
"""Makes the deploy folder of the web page from the build's output.

    web-site.py BIN SITE

BIN is build/web/bin (snugglevale.html, .js, .wasm, .data and bin/assets); SITE
receives only what ships:

    index.html              the page (no-cache)
    sw.js                   the service worker: this version's files for offline play
    manifest.webmanifest    name, icons, landscape, full screen
    files/NAME.HASH.EXT     the game's code, its packed assets (the menus' in
                            snugglevale.data; the activities', web/later-assets.txt,
                            in snugglevale-later.data with its loader .js, fetched
                            after the start), the loading screen's pictures and the
                            icons, named after their content (cached for good),
                            each large one beside its .br and .gz
    _headers, .htaccess     the headers for common static hosts

A file whose hashed name is in SITE already keeps its compressed twins, so a
rebuild compresses only what changed.
"""

import concurrent.futures
import glob
import gzip
import hashlib
import json
import os
import shutil
import subprocess
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
WEB = os.path.join(ROOT, "web")
# Smaller files gain little from compression against a request's own cost.
COMPRESS_FROM_BYTES = 1024
COMPRESSED_TYPES = (".js", ".wasm", ".data", ".html", ".webmanifest")
# Brotli's slowest level pays off on the code; the assets (pictures and sounds,
# compressed already) gain about as much from a quicker one.
BROTLI_QUALITY = {".wasm": 11, ".js": 11, ".html": 11, ".webmanifest": 11, ".data": 9}


def content_name(plain, data):
    stem, ext = os.path.splitext(plain)
    return "files/%s.%s%s" % (stem, hashlib.sha256(data).hexdigest()[:12], ext)


def write_atomically(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path + ".part", "wb") as f:
        f.write(data)
    os.replace(path + ".part", path)


def compress(path, reuse_from):
    """Writes path.br and path.gz (or takes them from the previous folder)."""
    ext = os.path.splitext(path)[1]
    if ext not in COMPRESSED_TYPES or os.path.getsize(path) < COMPRESS_FROM_BYTES:
        return
    for twin in (".br", ".gz"):
        old = reuse_from and reuse_from + twin
        if old and os.path.exists(old):
            shutil.copy2(old, path + twin)
            continue
        if twin == ".gz":
            with open(path, "rb") as f:
                write_atomically(path + ".gz", gzip.compress(f.read(), 9, mtime=0))
        else:
            subprocess.run(["brotli", "-f", "-q", str(BROTLI_QUALITY[ext]), "-o", path + ".br.part", path],
                           check=True)
            os.replace(path + ".br.part", path + ".br")


def later_package(assets, into):
    """Packs the assets of web/later-assets.txt into snugglevale-later.data and its
    loader snugglevale-later.js (emscripten's file packager), in `into`. The last
    file of the package marks that the whole of it is in place."""
    patterns = [line.strip() for line in open(os.path.join(WEB, "later-assets.txt"))
                if line.strip() and not line.startswith("#")]
    paths = sorted({os.path.relpath(p, assets) for pattern in patterns
                    for p in glob.glob(os.path.join(assets, pattern))})
    if not paths:
        raise SystemExit("web-site.py: web/later-assets.txt names nothing in " + assets)
    marker = os.path.join(into, "arrived")
    with open(marker, "w") as f:
        f.write("the later assets are in place\n")
    preloads = ["%s@/assets/%s" % (os.path.join(assets, p), p) for p in paths]
    subprocess.run(["python3", "/usr/share/emscripten/tools/file_packager.py", "snugglevale-later.data",
                    "--preload"] + preloads + ["arrived@/snuggle-later-arrived",
                                               "--js-output=snugglevale-later.js"],
                   cwd=into, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return os.path.join(into, "snugglevale-later.data"), os.path.join(into, "snugglevale-later.js")


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    bin_dir, site = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    previous = site + ".previous"
    shutil.rmtree(previous, ignore_errors=True)
    if os.path.isdir(site):
        os.rename(site, previous)
    os.makedirs(os.path.join(site, "files"))

    packing = os.path.join(site + ".packing")
    shutil.rmtree(packing, ignore_errors=True)
    os.makedirs(packing)
    later_data, later_js = later_package(os.path.join(bin_dir, "assets"), packing)
    # The plain names the page and the code ask for, and where each comes from.
    sources = [
        ("loading-bg.png", os.path.join(bin_dir, "assets", "promotion", "loading", "bg.png")),
        ("loading-paw.png", os.path.join(bin_dir, "assets", "promotion", "loading", "paw.png")),
        ("icon-192.png", os.path.join(ROOT, "android", "app", "src", "main", "res", "mipmap-xxxhdpi",
                                      "ic_launcher.png")),
        ("icon-128.png", os.path.join(ROOT, "assets", "appicon.png")),
        ("snugglevale.wasm", os.path.join(bin_dir, "snugglevale.wasm")),
        ("snugglevale.data", os.path.join(bin_dir, "snugglevale.data")),
        ("snugglevale.js", os.path.join(bin_dir, "snugglevale.js")),
        ("snugglevale-later.data", later_data),
        ("snugglevale-later.js", later_js),
    ]
    files, sizes, written = {}, {}, []
    for plain, source in sources:
        with open(source, "rb") as f:
            data = f.read()
        name = content_name(plain, data)
        write_atomically(os.path.join(site, name), data)
        files[plain], sizes[plain] = name, len(data)
        written.append(name)

    manifest = open(os.path.join(WEB, "manifest.webmanifest")).read()
    for plain in ("icon-192.png", "icon-128.png"):
        manifest = manifest.replace('"%s"' % plain, '"%s"' % files[plain])
    write_atomically(os.path.join(site, "manifest.webmanifest"), manifest.encode())

    page = open(os.path.join(bin_dir, "snugglevale.html")).read()
    table = {"files": {p: files[p] for p in ("snugglevale.wasm", "snugglevale.data", "snugglevale-later.data",
                                             "snugglevale-later.js")},
             "sizes": {p: sizes[p] for p in ("snugglevale.wasm", "snugglevale.data")},
             "serviceWorker": "sw.js"}
    marker = "var snuggleSite = {};"
    if marker not in page:
        raise SystemExit("web-site.py: %s has no '%s' (web/shell.html)" % (bin_dir, marker))
    page = page.replace(marker, "var snuggleSite = %s;" % json.dumps(table, sort_keys=True))
    for plain in ("snugglevale.js", "loading-bg.png", "loading-paw.png", "icon-192.png"):
        page = page.replace(plain, files[plain])
    write_atomically(os.path.join(site, "index.html"), page.encode())

    # The version is the set of names the page uses: a change of any file is a new one.
    kept = ["./", "manifest.webmanifest"] + written
    version = hashlib.sha256(page.encode() + manifest.encode()).hexdigest()[:12]
    worker = open(os.path.join(WEB, "sw.js")).read()
    worker = worker.replace("__VERSION__", version).replace("__FILES__", json.dumps(kept))
    write_atomically(os.path.join(site, "sw.js"), worker.encode())

    shutil.copy(os.path.join(WEB, "_headers"), os.path.join(site, "_headers"))
    shutil.copy(os.path.join(WEB, "htaccess"), os.path.join(site, ".htaccess"))

    jobs = [(os.path.join(site, name), os.path.join(previous, name)) for name in written]
    jobs += [(os.path.join(site, name), None) for name in ("index.html", "sw.js", "manifest.webmanifest")]
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        for done in [pool.submit(compress, path, old if old and os.path.exists(old) else None)
                     for path, old in jobs]:
            done.result()
    shutil.rmtree(previous, ignore_errors=True)
    shutil.rmtree(packing, ignore_errors=True)
    print("web-site.py: %s (%d files)" % (site, sum(len(f) for _, _, f in os.walk(site))))
    return 0


if __name__ == "__main__":
    sys.exit(main())
