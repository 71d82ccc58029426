#!/usr/bin/env bash
# Frame figures of the program in a real window (run it on a display, e.g. Xvfb):
#   bench/frame_probe.sh DOLVEK SECONDS [dolvek options...]
# starts it, waits 5 s (WARMUP), then over SECONDS prints the frames a second, the median frame
# interval and its part spent awake (work), the presents, the malloc/calloc/realloc calls of the
# whole process, its CPU share and, with XSERVER_PID set, the X server's. BEFORE_MEASURE, if set, is
# run (with the program's pid in $PID) just before the measured span, e.g. to unmap its window.
set -eu
dolvek=$1
seconds=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -O2 -shared -fPIC -o "$work/probe.so" "$here/frame_probe.c" -ldl -lpthread
cpu() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

FRAME_PROBE_OUT=$work/figures LD_PRELOAD=$work/probe.so "$dolvek" --user-dir "$work/user" "$@" > /dev/null 2>&1 &
pid=$!
sleep "${WARMUP:-5}"
if [ -n "${BEFORE_MEASURE:-}" ]; then PID=$pid bash -c "$BEFORE_MEASURE"; sleep 1; fi
kill -USR1 "$pid"
t0=$(cpu "$pid")
x0=$([ -n "${XSERVER_PID:-}" ] && cpu "$XSERVER_PID" || echo 0)
sleep "$seconds"
t1=$(cpu "$pid")
x1=$([ -n "${XSERVER_PID:-}" ] && cpu "$XSERVER_PID" || echo 0)
kill -USR1 "$pid"
sleep 0.5
kill "$pid"
wait "$pid" 2>/dev/null || true
tick=$(getconf CLK_TCK)
cat "$work/figures"
echo "cpu_percent $(awk -v a="$t0" -v b="$t1" -v t="$tick" -v s="$seconds" 'BEGIN { printf "%.1f", (b - a) / t / s * 100 }')"
[ -n "${XSERVER_PID:-}" ] &&
    echo "xserver_cpu_percent $(awk -v a="$x0" -v b="$x1" -v t="$tick" -v s="$seconds" 'BEGIN { printf "%.1f", (b - a) / t / s * 100 }')"
exit 0
