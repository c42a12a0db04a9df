#!/bin/sh
# Installs what the web page's build and its browser tests need that this
# machine lacks: Debian's emscripten and chromium, npm (unless Node.js came with
# its own), and the tests' npm packages as tests/web/package-lock.json pins them.
# Debian's emscripten takes any Node.js of version 12 or later, so a Node.js
# from elsewhere stays as it is.
set -eu
cd "$(dirname "$0")/.."

packages="emscripten chromium python3"
command -v npm >/dev/null 2>&1 || packages="$packages npm"

# shellcheck disable=SC2086
scripts/apt-install.sh "The web page" $packages

# The browser tests' packages, only when the lock file changed since the last install.
if [ ! -f tests/web/node_modules/.package-lock.json ] ||
   [ tests/web/package-lock.json -nt tests/web/node_modules/.package-lock.json ]; then
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
fi
