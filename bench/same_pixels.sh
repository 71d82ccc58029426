#!/usr/bin/env bash
# Screenshots of a seeded scripted game (the title, dense play, the end of the game) at two screen
# sizes, plus the title of a tall screen with its bottom banner, for changes to the drawing that
# must not change a pixel:
#   bench/same_pixels.sh DOLVEK OUT_DIR              makes the screenshots
#   bench/same_pixels.sh DOLVEK OUT_DIR REF_DIR      makes them and compares each with REF_DIR (cmp)
# EVERY=N adds a screenshot of every N-th frame of the game (EVERY=20: 380 more at each size).
# DEEP=1 plays on to 6400 frames, past a five-digit score and 90 m, where the field runs short of
# panels of some colours and effects start at the stage's edges; the game ends by frame 8400.
set -eu
if [ $# -lt 2 ]; then
    echo "usage: $0 DOLVEK OUT_DIR [REF_DIR]" >&2
    exit 2
fi
dolvek=$1
out=$2
ref=${3:-}
mkdir -p "$out"
assets=$(cd "$(dirname "$0")/.." && pwd)/assets
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Without a ranking service: the shipped address fails in real time, which would make the end of
# the game differ from run to run.
data=$work/data
cp -rs "$assets" "$data"
rm "$data/settings.ini"
sed 's/^server_url *=.*/server_url =/' "$assets/settings.ini" > "$data/settings.ini"

# The 320 x 430 view sits under the 50-pixel advertising band, scaled to the screen's width.
script() {
    local width=$1 f=260 s taps=4400 last=7600
    if [ -n "${DEEP:-}" ]; then taps=6400 last=9000; fi
    s=$(awk -v w="$width" 'BEGIN { print w / 320 }')
    point() { awk -v s="$s" -v x="$1" -v y="$2" 'BEGIN { printf "%d %d", x * s, 50 + y * s }'; }
    echo "at 100 shot title"
    echo "at 120 tap $(point 160 120)"
    # The four columns nearest the mole, from the row above it down, again and again: the way
    # stays open and the mole keeps falling (with this seed, past 60 m).
    while [ $f -lt $taps ]; do
        for col in 0 1 2 3; do
            for row in 0 1 2 3 4; do
                echo "at $f tap $(point $((col * 32 + 16)) $((80 + row * 32)))"
                f=$((f + 4))
            done
        done
    done
    echo "at 2000 shot dense1"
    echo "at 4400 shot dense2"
    echo "at $((last - 600)) shot over1"
    echo "at $last shot over2"
    if [ -n "${EVERY:-}" ]; then
        for ((f = EVERY; f < last; f += EVERY)); do echo "at $f shot frame-$f"; done
    fi
    echo "frames $((last + 1))"
}

status=0
for size in 320x480 480x720; do
    width=${size%x*}
    script "$width" | grep -v '^frames' > "$work/run-$size.txt"
    frames=$(script "$width" | sed -n 's/^frames //p')
    mkdir -p "$work/shots-$size"
    "$dolvek" --data-dir "$data" --headless --size "$size" --seed 5 --frames "$frames" --user-dir "$work/user-$size" \
        --script "$work/run-$size.txt" --screenshot-dir "$work/shots-$size" > "$work/state-$size.txt"
    for f in "$work/shots-$size"/*.png; do cp "$f" "$out/$size-$(basename "$f")"; done
    cp "$work/state-$size.txt" "$out/$size-state.txt"
done
echo "at 100 shot title" > "$work/tall.txt"
"$dolvek" --data-dir "$data" --headless --size 1080x1920 --seed 7 --frames 101 --user-dir "$work/user-tall" \
    --script "$work/tall.txt" --screenshot-dir "$work/shots-tall" > /dev/null
cp "$work/shots-tall/title.png" "$out/1080x1920-title.png"

if [ -n "$ref" ]; then
    for f in "$ref"/*; do
        if ! cmp -s "$f" "$out/$(basename "$f")"; then
            echo "differs: $(basename "$f")" >&2
            status=1
        fi
    done
    [ $status -eq 0 ] && echo "same pixels: $(ls "$ref" | wc -l) files"
fi
exit $status
