#!/bin/sh
# Makes the README's screenshots with the script host: the colour title and a
# colour question from the bundled question disk. Run after a build.
set -eu
cd "$(dirname "$0")/.."
build=${BUILD:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$build/disks/game-disk" "$work/a"
cp -r "$build/disks/question-disk" "$work/b"
mkdir "$work/shots"
# Keys a b c d, colour only, sound off, game disk A:, question disk B:.
printf '0970980991000110A:B:' > "$work/a/qg.dat"
# The title, the notice, no instructions, category 1, Novice, then the first
# question answered right (C) at its fourth step.
printf 'Space\nSpace\nn\n1\nn\nSpace\n+1450 c\nSpace\n' |
  "$build/kwizzo" --keys - --trace "$work/trace" --shots "$work/shots" --adapters colour \
    --drive A="$work/a" --drive B="$work/b"
mkdir -p docs/images
cp "$work/shots/0001.png" docs/images/colour-title.png
cp "$work/shots/0007.png" docs/images/colour-question.png
echo "docs/images/colour-title.png docs/images/colour-question.png"
