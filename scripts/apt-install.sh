#!/bin/sh
# Installs those of the Debian packages named after the first argument (what
# needs them, for the message) that this machine lacks: with apt-get as root,
# otherwise through sudo, saying what it installs. A package counts as there
# once it is unpacked and configured, also while its triggers still wait
# ("triggers-pending", "triggers-awaited"). While another program holds the
# package manager's lock, apt-get waits for it, up to ten minutes.
set -eu
what="$1"
shift

missing=""
for package in "$@"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  case "$status" in
    *" installed" | *" triggers-pending" | *" triggers-awaited") ;;
    *) missing="$missing $package" ;;
  esac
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
wait_for_lock="-o DPkg::Lock::Timeout=600"
# shellcheck disable=SC2086
$run apt-get $wait_for_lock update -qq
# shellcheck disable=SC2086
$run apt-get $wait_for_lock install -y -qq --no-install-recommends $missing
