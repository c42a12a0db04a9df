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

missing=""
for package in $packages; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $package"
  fi
done
if [ "$missing" = " npm" ] && command -v npm >/dev/null 2>&1; then missing=""; fi

if [ -n "$missing" ]; then
  echo "The web page needs these Debian packages:$missing"
  if [ "$(id -u)" -eq 0 ]; then
    run=""
  elif command -v sudo >/dev/null 2>&1; then
    run="sudo"
    echo "Installing them with sudo."
  else
    echo "Please install them as root: apt-get install$missing" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  $run apt-get update -qq
  # shellcheck disable=SC2086
  $run apt-get install -y -qq --no-install-recommends $missing
fi

# The browser tests' packages, only when the lock file changed since the last install.
if [ ! -f tests/web/node_modules/.package-lock.json ] ||
   [ tests/web/package-lock.json -nt tests/web/node_modules/.package-lock.json ]; then
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
fi
