#!/bin/sh
# Installs the Debian packages the build needs that this machine lacks.
# As root it uses apt-get directly, otherwise sudo; it says what it installs.
# "install-deps.sh fuzz" adds what the fuzz targets need: clang and its libFuzzer.
set -eu

packages="cmake g++ make libgtest-dev libbenchmark-dev libpng-dev hershey-fonts-data libsdl2-dev libfreetype-dev fonts-pc pkg-config tmux libsixel-bin"
# The window host's tests: a virtual X server, a window manager for full screen,
# typed keys, and Xlib to read the screen back.
packages="$packages xvfb xdotool openbox libx11-dev"
# Checks of what `cmake --install` puts on the desktop: the desktop entry and the man pages.
packages="$packages desktop-file-utils groff-base"
case "${1:-}" in
  "") ;;
  fuzz) packages="$packages clang libclang-rt-dev" ;;
  *) echo "usage: $0 [fuzz]" >&2; exit 2 ;;
esac

missing=""
for package in $packages; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $package"
  fi
done
[ -z "$missing" ] && exit 0

echo "Kwizzo needs these Debian packages:$missing"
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
