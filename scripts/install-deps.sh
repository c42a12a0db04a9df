#!/bin/sh
# Installs the Debian packages the build needs that this machine lacks.
# As root it uses apt-get directly, otherwise sudo; it says what it installs.
# "install-deps.sh fuzz" adds what the fuzz targets need: clang and its libFuzzer.
set -eu

packages="cmake g++ make libgtest-dev libbenchmark-dev libpng-dev hershey-fonts-data libsdl2-dev libfreetype-dev fonts-pc pkg-config tmux libsixel-bin"
# The terminal's tests run the game under GNU screen, which has no alternate screen.
packages="$packages screen"
# And in real terminals on the virtual X server, with a scalable font for xterm.
packages="$packages xterm mlterm kitty fonts-dejavu-core"
# The tests read the script host's trace with a strict JSON parser.
packages="$packages nlohmann-json3-dev"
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

# shellcheck disable=SC2086
exec "$(dirname "$0")/apt-install.sh" Kwizzo $packages
