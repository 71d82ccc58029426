#!/usr/bin/env bash
# Figures of the program in a real window (run it on a display, e.g. Xvfb):
#   bench/window_figures.sh DOLVEK [dolvek options...]
# prints the time from launch until the title's menu is fully shown (the fade done, the menu taking
# taps; at the default 480 x 720), and, left alone at the title, the CPU share over 5 s and the peak resident memory.
set -eu
dolvek=$1
shift
data=$(cd "$(dirname "$0")/.." && pwd)/assets
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A screenshot at each of the first 80 frames; the title moves behind its menu, so the first
# frame whose Start button looks as in the last one is the time.
for f in $(seq 1 80); do echo "at $f shot $(printf %04d "$f")"; done > "$work/shots.txt"
start=$(date +%s.%N)
"$dolvek" --data-dir "$data" --user-dir "$work/u1" --frames 81 --script "$work/shots.txt" \
    --screenshot-dir "$work/shots" "$@" > /dev/null 2>&1
button() { convert "$1" -crop 140x40+170+210 +repage rgba:- | md5sum; }
last=$(ls "$work/shots" | tail -1)
want=$(button "$work/shots/$last")
first=$last
for f in $(ls -r "$work/shots"); do
    [ "$(button "$work/shots/$f")" = "$want" ] || break
    first=$f
done
# The frame's read-back and PNG cost count in; the same for every build.
shown=$(stat -c %.Y "$work/shots/$first")
echo "title_shown_ms $(awk -v a="$start" -v b="$shown" 'BEGIN { printf "%.0f", (b - a) * 1000 }') (frame ${first%.png})"

"$dolvek" --data-dir "$data" --user-dir "$work/u2" "$@" > /dev/null 2>&1 &
pid=$!
sleep 5
t0=$(awk '{ print $14 + $15 }' /proc/$pid/stat)
sleep 5
t1=$(awk '{ print $14 + $15 }' /proc/$pid/stat)
hwm=$(awk '/VmHWM/ { print $2 }' /proc/$pid/status)
kill "$pid"
wait "$pid" 2>/dev/null || true
tick=$(getconf CLK_TCK)
echo "idle_cpu_percent $(awk -v a="$t0" -v b="$t1" -v t="$tick" 'BEGIN { printf "%.1f", (b - a) / t / 5 * 100 }')"
echo "peak_rss_mb $(awk -v k="$hwm" 'BEGIN { printf "%.1f", k / 1024 }')"
