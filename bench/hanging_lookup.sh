#!/usr/bin/env bash
# Frames while the name server never answers (run it on a display, e.g. Xvfb):
#   bench/hanging_lookup.sh DOLVEK [dolvek options...]
# runs the program in network and mount namespaces of its own (unshare -rnm), where the only name
# server, on the loopback, never answers. It plays a game to its end in a window, so that the
# rank check and the play report wait on a lookup, and prints the longest time the main thread
# went without a write to the X server (one a frame at least) before the close; then it starts
# again, sends SIGTERM (what closing the window does) while a lookup waits and prints how long the
# process took to end.
# KEEP=1 keeps the work folder (traces and outputs); RESOLVER_OPTIONS replaces the resolver options
# (timeout:30 attempts:5: a lookup gives up after 150 s).
set -eu
dolvek=$(realpath "$1")
shift
data=$(cd "$(dirname "$0")/.." && pwd)/assets
work=$(mktemp -d)
[ -n "${KEEP:-}" ] || trap 'rm -rf "$work"' EXIT

# Start (the title's first button), then taps over the four rows under the mole until the view
# leaves it behind; view point (x, y) is window pixel (1.5 x, 50 + 1.5 y).
{
    echo "at 120 tap 240 230"
    frame=260
    for pass in 1 2 3 4 5 6; do
        for row in 0 1 2 3; do
            for col in 0 1 2 3 4 5 6 7 8 9; do
                echo "at $frame tap $(( (col * 32 + 16) * 3 / 2 )) $(( 50 + (144 + row * 32) * 3 / 2 ))"
                frame=$((frame + 6))
            done
        done
    done
} > "$work/dig.txt"
printf 'nameserver 127.0.0.1\noptions %s\n' "${RESOLVER_OPTIONS:-timeout:30 attempts:5}" > "$work/resolv.conf"

cat > "$work/inside.sh" <<'INSIDE'
set -eu
work=$1; dolvek=$2; data=$3; shift 3
ip link set lo up
mount --bind "$work/resolv.conf" /etc/resolv.conf
# Takes the questions and never answers.
python3 -c 'import socket, time
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 53)); time.sleep(3600)' &
dns=$!
trap 'kill "$dns"' EXIT
sleep 0.5
# Without -f only the main thread is traced.
strace -ttt -e trace=write,writev,sendmsg -o "$work/trace" \
    "$dolvek" --data-dir "$data" --user-dir "$work/u1" --seed 7 --frames 4600 --script "$work/dig.txt" "$@" \
    > "$work/run1.txt" 2>&1 || true
"$dolvek" --data-dir "$data" --user-dir "$work/u2" --seed 7 --script "$work/dig.txt" "$@" > "$work/run2.txt" 2>&1 &
pid=$!
# Until a lookup waits on the name server: a socket whose far end is port 53 (hex 0035).
for _ in $(seq 1 3000); do
    [ "$(awk 'NR > 1 && $3 ~ /:0035$/' /proc/net/udp | wc -l)" -gt 0 ] && break
    sleep 0.05
done
sleep 0.5
t0=$(date +%s.%N)
kill -TERM "$pid"
wait "$pid" || true
t1=$(date +%s.%N)
echo "close_while_lookup_waits_ms $(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.0f", (b - a) * 1000 }')"
INSIDE

unshare -rnm bash "$work/inside.sh" "$work" "$dolvek" "$data" "$@"
grep -q "lastResult=1" "$work/run1.txt" || echo "the game did not end: the figure below is of a game cut short"
# The frames' writes: up to the state line, less the last half second (the close, which saves).
awk '$2 ~ /^write\(1,/ { end = $1; exit } $2 ~ /^(writev|sendmsg|write)\(/ && $2 !~ /^write\(2,/ { t[n++] = $1 }
    END { for (i = 1; i < n && t[i] < end - 0.5; i++) if (t[i] - t[i - 1] > max) max = t[i] - t[i - 1]
          printf "longest_main_thread_gap_ms %.0f\n", max * 1000 }' "$work/trace"
