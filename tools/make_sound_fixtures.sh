#!/bin/sh
# Makes the small MP3 files the audio tests and benchmarks decode (tests/data/audio). Running it
# again with the same sox and lame gives the same files. Their decoded lengths, with the
# encoder's delay and padding kept, are whole MP3 frames of 1152 samples; the tests name them.
set -eu
out="${1:-$(dirname "$0")/../tests/data/audio}"
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# -D: no dither, so the samples (and the files) are the same every time.
sox -D -n -r 44100 -c 1 -b 16 "$tmp/tone1s.wav" synth 1.0 sine 440 vol 0.5
sox -D -n -r 44100 -c 1 -b 16 "$tmp/blip.wav" synth 0.1 square 880 vol 0.4
sox -D -n -r 44100 -c 2 -b 16 "$tmp/chord2s.wav" synth 2.0 sine 262 sine 330 vol 0.4 fade 0 2.0 0.3

lame --quiet --noreplaygain -m m -b 64 "$tmp/tone1s.wav" "$out/tone1s.mp3"
lame --quiet --noreplaygain -m m -b 64 "$tmp/blip.wav" "$out/blip.mp3"
lame --quiet --noreplaygain -m j -b 96 --resample 44.1 "$tmp/chord2s.wav" "$out/chord2s.mp3"

# Half the rate: the decoder converts it to 44,100 Hz.
sox -D -n -r 22050 -c 1 -b 16 "$tmp/low.wav" synth 0.5 sine 300 vol 0.5
lame --quiet --noreplaygain -m m -b 32 "$tmp/low.wav" "$out/low22k.mp3"
