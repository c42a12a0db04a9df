#!/bin/sh
# Installs those of the Debian packages named after the first argument (what
# needs them, for the message) that this machine lacks: with apt-get as root,
# otherwise through sudo, saying what it installs.
set -eu
what="$1"
shift

missing=""
for package in "$@"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $package"
  fi
done
[ -z "$missing" ] && exit 0

echo "$what needs these Debian packages:$missing"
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
