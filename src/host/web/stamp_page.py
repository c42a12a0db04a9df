#!/usr/bin/env python3
"""Writes the page's service worker: the template with the page's version and
the SHA-256 of each of its files, so that the worker keeps and serves exactly
the files of this build.

Usage: stamp_page.py TEMPLATE PAGE_FOLDER

Every file of PAGE_FOLDER but the worker itself is one of the page's; the
version is a hash of their names and contents and of the worker's code, so
it changes with any of them.
"""
import hashlib
import json
import os
import sys

WORKER = "service-worker.js"


def main():
    template_path, folder = sys.argv[1], sys.argv[2]
    files = {}
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if name == WORKER or name.startswith(".") or not os.path.isfile(path):
            continue
        with open(path, "rb") as file:
            files[name] = hashlib.sha256(file.read()).hexdigest()
    with open(template_path, encoding="utf-8") as file:
        worker = file.read()
    # The worker's own code is part of the version: a new worker keeps its own cache.
    version = hashlib.sha256((json.dumps(files, sort_keys=True) + worker).encode()).hexdigest()[:16]
    worker = worker.replace("@KWIZZO_PAGE_VERSION@", version)
    worker = worker.replace("@KWIZZO_PAGE_FILES@", json.dumps(files, indent=2, sort_keys=True))
    temporary = os.path.join(folder, "." + WORKER)
    with open(temporary, "w", encoding="utf-8") as file:
        file.write(worker)
    os.replace(temporary, os.path.join(folder, WORKER))
    print(f"service-worker.js: version {version}, {len(files)} files")


if __name__ == "__main__":
    main()
