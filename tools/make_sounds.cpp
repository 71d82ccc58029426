// Makes the game's sounds (assets/sound): the nine effects and jingles and the digging music.
// Everything is synthesised here, from our own oscillators, envelopes, filters and a few written
// tunes, then encoded to MP3 by LAME. Running it again gives the same files byte for byte: all
// noise comes from fixed seeds, and the arithmetic is plain IEEE double arithmetic with no libm
// transcendental functions, whose last bits could differ between builds.
//
//   make_sounds [OUTPUT_DIR]      (default: assets/sound)
//
// Lengths. LAME 3.100 turns a source of 1152 x m frames into m + 1 MP3 frames; the decoder (which
// keeps the encoder's delay and padding) gives 1152 x (m + 1) frames: 1105 frames of lead-in
// (576 encoder delay + 529 decoder delay), the source, then 47 frames of padding. The game cuts
// 1368 frames from the start and 1208 from the end of a trimmed sound, so a trimmed sound's
// audible part is placed at source frame 263 and ends 1161 frames before the source's end; the
// cut parts are silent. Untrimmed effects play whole, lead-in included. The music is played whole
// and looped, so its 1152 silent frames (lead-in plus padding) are the last 26 ms of its last bar.

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

using i64 = std::int64_t;

constexpr double SR = 44100.0;
constexpr i64 MP3_FRAME = 1152;
constexpr i64 LEAD_IN = 1105;  // encoder delay 576 + decoder delay 529
constexpr i64 CUT_START = 1368;
constexpr i64 CUT_END = 1208;
constexpr i64 TRIM_OFFSET = CUT_START - LEAD_IN;  // 263: first audible source frame when trimmed

i64 frames(double seconds) { return static_cast<i64>(seconds * SR + 0.5); }

// ---- Deterministic math -------------------------------------------------------------------------

namespace dm {

constexpr double PI = 3.14159265358979323846;
constexpr double LN2 = 0.69314718055994530942;

double exp(double x) {
    if (x < -700.0) return 0.0;
    if (x > 700.0) throw std::runtime_error("exp overflow");
    const double k = std::floor(x / LN2 + 0.5);
    const double r = x - k * LN2;
    double term = 1.0, sum = 1.0;
    for (int i = 1; i < 18; ++i) {
        term *= r / i;
        sum += term;
    }
    return std::ldexp(sum, static_cast<int>(k));
}

double sin(double x) {
    double y = x - std::floor(x / (2.0 * PI) + 0.5) * (2.0 * PI);
    if (y > PI / 2.0)
        y = PI - y;
    else if (y < -PI / 2.0)
        y = -PI - y;
    const double y2 = y * y;
    double term = y, sum = y;
    for (int i = 1; i <= 9; ++i) {
        term *= -y2 / ((2.0 * i) * (2.0 * i + 1.0));
        sum += term;
    }
    return sum;
}

double cos(double x) { return sin(x + PI / 2.0); }
double pow2(double x) { return exp(x * LN2); }

}  // namespace dm

double midiFreq(double midi) { return 440.0 * dm::pow2((midi - 69.0) / 12.0); }

// From 0 to 1 as u goes from 0 to 1, with value, slope and curvature continuous at both ends.
double smoothStep(double u) {
    if (u <= 0.0) return 0.0;
    if (u >= 1.0) return 1.0;
    return u * u * u * (u * (u * 6.0 - 15.0) + 10.0);
}

// xorshift64*: fixed seeds, the same noise on every machine.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : _s(seed ? seed : 0x9E3779B97F4A7C15ULL) {}
    double uniform() {
        _s ^= _s >> 12;
        _s ^= _s << 25;
        _s ^= _s >> 27;
        const std::uint64_t v = _s * 2685821657736338717ULL;
        return static_cast<double>(v >> 11) * (1.0 / 9007199254740992.0);
    }
    double bipolar() { return uniform() * 2.0 - 1.0; }
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

private:
    std::uint64_t _s;
};

// ---- Buffers and building blocks ----------------------------------------------------------------

struct Track {
    std::vector<double> l, r;
    explicit Track(i64 n) : l(static_cast<std::size_t>(n)), r(static_cast<std::size_t>(n)) {}
    [[nodiscard]] i64 size() const { return static_cast<i64>(l.size()); }
    void mix(const Track& o, double gain, i64 at = 0) {
        for (i64 i = 0; i < o.size() && at + i < size(); ++i) {
            if (at + i < 0) continue;
            l[static_cast<std::size_t>(at + i)] += gain * o.l[static_cast<std::size_t>(i)];
            r[static_cast<std::size_t>(at + i)] += gain * o.r[static_cast<std::size_t>(i)];
        }
    }
};

struct Pan {
    double l, r;
};

// Equal power: -1 left, 0 centre, 1 right.
Pan panOf(double p) {
    const double a = (std::clamp(p, -1.0, 1.0) + 1.0) * dm::PI / 4.0;
    return {dm::cos(a), dm::sin(a)};
}

// A note's level: a smooth attack, open while the gate lasts, then a smooth release to 0.
std::vector<double> gateEnvelope(i64 attack, i64 gate, i64 release) {
    gate = std::max(gate, attack);
    std::vector<double> e(static_cast<std::size_t>(gate + release));
    for (i64 i = 0; i < gate + release; ++i) {
        double v = 1.0;
        if (i < attack) v = smoothStep(static_cast<double>(i) / static_cast<double>(attack));
        if (i >= gate) v *= 1.0 - smoothStep(static_cast<double>(i - gate) / static_cast<double>(release));
        e[static_cast<std::size_t>(i)] = v;
    }
    return e;
}

// A decaying sine (a damped rotation, four multiplications a frame), shaped by env when given.
// Partials above 9 kHz are left out: they would only add hiss and edge.
void addPartial(Track& t, i64 at, const std::vector<double>* env, i64 n, double freq, double amp, double tau, Pan pan,
                double phase = 0.0) {
    if (freq <= 0.0 || freq >= 9000.0 || amp == 0.0) return;
    if (env) n = static_cast<i64>(env->size());
    const double w = 2.0 * dm::PI * freq / SR;
    const double decay = tau > 0.0 ? dm::exp(-1.0 / (tau * SR)) : 1.0;
    const double cr = decay * dm::cos(w), ci = decay * dm::sin(w);
    double zr = amp * dm::cos(phase), zi = amp * dm::sin(phase);
    double* L = t.l.data();
    double* R = t.r.data();
    const double* E = env ? env->data() : nullptr;
    // Without an envelope the partial still ends smoothly rather than being cut off.
    const i64 fadeFrom = E ? n : n - std::min<i64>(n / 4, frames(0.015));
    for (i64 i = 0; i < n; ++i) {
        const i64 k = at + i;
        if (k >= t.size()) break;
        if (k >= 0) {
            double v = E ? zi * E[i] : zi;
            if (i >= fadeFrom)
                v *= 1.0 - smoothStep(static_cast<double>(i - fadeFrom + 1) / static_cast<double>(n - fadeFrom));
            L[k] += v * pan.l;
            R[k] += v * pan.r;
        }
        const double nr = zr * cr - zi * ci;
        zi = zr * ci + zi * cr;
        zr = nr;
    }
}

// Second-order filter (the usual cookbook forms).
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    static Biquad make(int kind, double f, double q) {
        const double w = 2.0 * dm::PI * std::min(f, SR * 0.45) / SR;
        const double cw = dm::cos(w), alpha = dm::sin(w) / (2.0 * q);
        Biquad b;
        double n0 = 0, n1 = 0, n2 = 0;
        if (kind == 0) {  // low pass
            n0 = (1 - cw) / 2, n1 = 1 - cw, n2 = (1 - cw) / 2;
        } else if (kind == 1) {  // band pass, 0 dB peak
            n0 = alpha, n1 = 0, n2 = -alpha;
        } else {  // high pass
            n0 = (1 + cw) / 2, n1 = -(1 + cw), n2 = (1 + cw) / 2;
        }
        const double a0 = 1 + alpha;
        b.b0 = n0 / a0, b.b1 = n1 / a0, b.b2 = n2 / a0;
        b.a1 = -2 * cw / a0, b.a2 = (1 - alpha) / a0;
        return b;
    }
    static Biquad lowpass(double f, double q = 0.7071) { return make(0, f, q); }
    static Biquad bandpass(double f, double q) { return make(1, f, q); }
    static Biquad highpass(double f, double q = 0.7071) { return make(2, f, q); }

    double operator()(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

// Filtered noise with an attack and an exponential decay.
void addNoise(Track& t, i64 at, i64 n, Rng& rng, Biquad filter, double amp, double attack, double tau, Pan pan,
              Biquad* second = nullptr) {
    const i64 a = std::max<i64>(1, frames(attack));
    const double decay = dm::exp(-1.0 / (tau * SR));
    double level = amp;
    Biquad f2 = second ? *second : Biquad{};
    const i64 fadeFrom = n - std::min<i64>(n / 4, frames(0.01));
    for (i64 i = 0; i < n; ++i) {
        double v = filter(rng.bipolar());
        if (second) v = f2(v);
        double e = level;
        if (i < a) e *= smoothStep(static_cast<double>(i) / static_cast<double>(a));
        if (i >= fadeFrom) e *= 1.0 - smoothStep(static_cast<double>(i - fadeFrom) / static_cast<double>(n - fadeFrom));
        if (i >= a) level *= decay;
        const i64 k = at + i;
        if (k >= 0 && k < t.size()) {
            t.l[static_cast<std::size_t>(k)] += v * e * pan.l;
            t.r[static_cast<std::size_t>(k)] += v * e * pan.r;
        }
    }
}

// A sine whose pitch glides exponentially from f0 towards f1 (time constant glide) while its
// level decays: kicks, thuds, drips and pops.
void addSweep(Track& t, i64 at, i64 n, double f0, double f1, double glide, double amp, double tau, Pan pan,
              double attack = 0.001) {
    const double g = dm::exp(-1.0 / (glide * SR));
    const double decay = dm::exp(-1.0 / (tau * SR));
    const i64 a = std::max<i64>(1, frames(attack));
    const i64 fadeFrom = n - std::min<i64>(n / 4, frames(0.01));
    double excess = f0 - f1, phase = 0.0, level = amp;
    for (i64 i = 0; i < n; ++i) {
        double e = level;
        if (i < a) e *= smoothStep(static_cast<double>(i) / static_cast<double>(a));
        if (i >= fadeFrom) e *= 1.0 - smoothStep(static_cast<double>(i - fadeFrom) / static_cast<double>(n - fadeFrom));
        const double v = dm::sin(phase) * e;
        const i64 k = at + i;
        if (k >= 0 && k < t.size()) {
            t.l[static_cast<std::size_t>(k)] += v * pan.l;
            t.r[static_cast<std::size_t>(k)] += v * pan.r;
        }
        phase += 2.0 * dm::PI * (f1 + excess) / SR;
        if (phase > 2.0 * dm::PI) phase -= 2.0 * dm::PI;
        excess *= g;
        level *= decay;
    }
}

// A small room of rock: a few damped combs and allpasses per side. With wrap set, the track is a
// loop: the reverb first runs over the loop's last seconds so that its tail reaches the start.
void addReverb(Track& t, double wet, double room, double damp, bool wrap) {
    struct Comb {
        std::vector<double> buf;
        std::size_t i = 0;
        double store = 0;
        double run(double x, double fb, double d) {
            const double y = buf[i];
            store = y * (1 - d) + store * d;
            buf[i] = x + store * fb;
            if (++i == buf.size()) i = 0;
            return y;
        }
    };
    struct Allpass {
        std::vector<double> buf;
        std::size_t i = 0;
        double run(double x) {
            const double b = buf[i];
            buf[i] = x + b * 0.5;
            if (++i == buf.size()) i = 0;
            return b - x;
        }
    };
    constexpr std::array<int, 6> COMBS{1116, 1188, 1277, 1356, 1422, 1491};
    constexpr std::array<int, 3> ALLPASSES{556, 441, 341};
    constexpr int SPREAD = 23;
    std::array<std::array<Comb, 6>, 2> combs;
    std::array<std::array<Allpass, 3>, 2> alls;
    for (int s = 0; s < 2; ++s) {
        for (std::size_t c = 0; c < COMBS.size(); ++c)
            combs[s][c].buf.assign(static_cast<std::size_t>(COMBS[c] + s * SPREAD), 0.0);
        for (std::size_t a = 0; a < ALLPASSES.size(); ++a)
            alls[s][a].buf.assign(static_cast<std::size_t>(ALLPASSES[a] + s * SPREAD), 0.0);
    }
    const i64 n = t.size();
    std::vector<double> outL(static_cast<std::size_t>(n)), outR(static_cast<std::size_t>(n));
    auto step = [&](i64 k, bool keep) {
        const double in = (t.l[static_cast<std::size_t>(k)] + t.r[static_cast<std::size_t>(k)]) * 0.05;
        double o[2];
        for (int s = 0; s < 2; ++s) {
            double acc = 0;
            for (auto& c : combs[s]) acc += c.run(in, room, damp);
            for (auto& a : alls[s]) acc = a.run(acc);
            o[s] = acc;
        }
        if (keep) {
            outL[static_cast<std::size_t>(k)] = o[0];
            outR[static_cast<std::size_t>(k)] = o[1];
        }
    };
    if (wrap)
        for (i64 k = std::max<i64>(0, n - frames(4.0)); k < n; ++k) step(k, false);
    for (i64 k = 0; k < n; ++k) step(k, true);
    for (i64 k = 0; k < n; ++k) {
        t.l[static_cast<std::size_t>(k)] += wet * outL[static_cast<std::size_t>(k)];
        t.r[static_cast<std::size_t>(k)] += wet * outR[static_cast<std::size_t>(k)];
    }
}

// Takes the edge off the top; for a loop, the filter first runs over the loop's end.
void lowpassTrack(Track& t, double f, bool wrap) {
    for (auto* ch : {&t.l, &t.r}) {
        Biquad a = Biquad::lowpass(f), b = Biquad::lowpass(f);
        const i64 n = static_cast<i64>(ch->size());
        if (wrap)
            for (i64 k = std::max<i64>(0, n - 4096); k < n; ++k) b(a((*ch)[static_cast<std::size_t>(k)]));
        for (auto& v : *ch) v = b(a(v));
    }
}

double peakOf(const Track& t) {
    double p = 0;
    for (i64 i = 0; i < t.size(); ++i)
        p = std::max({p, std::fabs(t.l[static_cast<std::size_t>(i)]), std::fabs(t.r[static_cast<std::size_t>(i)])});
    return p;
}

void normalise(Track& t, double peak) {
    const double p = peakOf(t);
    if (p <= 0) throw std::runtime_error("silent sound");
    const double g = peak / p;
    for (auto& v : t.l) v *= g;
    for (auto& v : t.r) v *= g;
}

// Fades the first `len` frames in, so that a sound never starts with a step.
void fadeInStart(Track& t, i64 len) {
    len = std::min(len, t.size());
    for (i64 i = 0; i < len; ++i) {
        const double g = smoothStep(static_cast<double>(i) / static_cast<double>(len));
        t.l[static_cast<std::size_t>(i)] *= g;
        t.r[static_cast<std::size_t>(i)] *= g;
    }
}

// Fades the last `len` frames to silence, so nothing sounds where the game cuts or pads.
void fadeOutEnd(Track& t, i64 len) {
    const i64 n = t.size();
    len = std::min(len, n);
    for (i64 i = 0; i < len; ++i) {
        const double g = 1.0 - smoothStep(static_cast<double>(i + 1) / static_cast<double>(len));
        t.l[static_cast<std::size_t>(n - len + i)] *= g;
        t.r[static_cast<std::size_t>(n - len + i)] *= g;
    }
}

// ---- Instruments ------------------------------------------------------------------------------

// Wooden bar: a strong fundamental, the bar's two inharmonic overtones and a soft mallet tap.
void marimba(Track& t, i64 at, i64 gate, double f, double vel, double pan, Rng& rng, double bright = 1.0) {
    const auto env = gateEnvelope(frames(0.0015), gate, frames(0.07));
    const double tau = 0.6 * 440.0 / (f + 220.0);
    const Pan p = panOf(pan);
    addPartial(t, at, &env, 0, f, vel, tau, p);
    addPartial(t, at, &env, 0, f * 3.93, vel * 0.26 * bright, tau * 0.22, p);
    addPartial(t, at, &env, 0, f * 9.2, vel * 0.07 * bright, tau * 0.07, p);
    addNoise(t, at, frames(0.006), rng, Biquad::bandpass(std::min(f * 2.5, 5000.0), 1.2), vel * 0.25 * bright, 0.0005,
             0.0015, p);
}

// A soft, breathy sustained voice (vessel flute): fundamental with a little of two harmonics;
// a gentle vibrato comes in after the attack. bend glides the pitch by semitones over the note.
void ocarina(Track& t, i64 at, i64 gate, double f, double vel, double pan, double vibrato = 0.004, double bend = 0.0) {
    const auto env = gateEnvelope(frames(0.025), gate, frames(0.09));
    const Pan p = panOf(pan);
    const i64 n = static_cast<i64>(env.size());
    const i64 vibStart = frames(0.18);
    const double vibW = 2.0 * dm::PI * 5.2 / SR;
    double phase = 0.0;
    const double bendRatio = dm::pow2(bend / 12.0);
    for (i64 i = 0; i < n; ++i) {
        double fi = f;
        if (bend != 0.0)
            fi *= 1.0 +
                  (bendRatio - 1.0) * smoothStep(static_cast<double>(i) / static_cast<double>(std::max<i64>(gate, 1)));
        if (i > vibStart) {
            const double depth = vibrato * smoothStep(static_cast<double>(i - vibStart) / frames(0.25));
            fi *= 1.0 + depth * dm::sin(vibW * static_cast<double>(i - vibStart));
        }
        const double s1 = dm::sin(phase), c1 = dm::cos(phase);
        const double v = (s1 + 0.14 * 2.0 * s1 * c1 + 0.05 * s1 * (3.0 - 4.0 * s1 * s1)) * vel *
                         env[static_cast<std::size_t>(i)];
        const i64 k = at + i;
        if (k >= 0 && k < t.size()) {
            t.l[static_cast<std::size_t>(k)] += v * p.l;
            t.r[static_cast<std::size_t>(k)] += v * p.r;
        }
        phase += 2.0 * dm::PI * fi / SR;
        if (phase > 2.0 * dm::PI) phase -= 2.0 * dm::PI;
    }
}

// Small bell / glockenspiel bar: the bar's inharmonic series, long ring.
void bell(Track& t, i64 at, double f, double vel, double pan, double ring = 1.0) {
    const i64 n = frames(1.6 * ring);
    const auto env = gateEnvelope(frames(0.001), n - frames(0.2), frames(0.2));
    const Pan p = panOf(pan);
    const double tau = 0.55 * ring;
    addPartial(t, at, &env, 0, f, vel, tau, p);
    addPartial(t, at, &env, 0, f * 2.76, vel * 0.38, tau * 0.4, p);
    addPartial(t, at, &env, 0, f * 5.40, vel * 0.16, tau * 0.18, p);
    addPartial(t, at, &env, 0, f * 8.93, vel * 0.06, tau * 0.1, p);
}

// Round plucked bass: harmonic partials that fade faster the higher they are.
void bass(Track& t, i64 at, i64 gate, double f, double vel) {
    const auto env = gateEnvelope(frames(0.003), gate, frames(0.045));
    const Pan p = panOf(0.0);
    addPartial(t, at, &env, 0, f, vel, 0.8, p);
    addPartial(t, at, &env, 0, f * 2, vel * 0.5, 0.3, p);
    addPartial(t, at, &env, 0, f * 3, vel * 0.22, 0.16, p);
    addPartial(t, at, &env, 0, f * 4, vel * 0.1, 0.09, p);
}

// Warm pad: two slightly detuned copies of each tone, one on each side.
void pad(Track& t, i64 at, i64 gate, double f, double vel) {
    const auto env = gateEnvelope(frames(0.3), gate, frames(0.5));
    const double d = dm::pow2(4.0 / 1200.0);
    for (int s = 0; s < 2; ++s) {
        const double fs = s ? f * d : f / d;
        const Pan p = panOf(s ? 0.55 : -0.55);
        addPartial(t, at, &env, 0, fs, vel, 0.0, p, s * 1.3);
        addPartial(t, at, &env, 0, fs * 2, vel * 0.18, 0.0, p, s * 0.7);
    }
}

void kick(Track& t, i64 at, double vel) { addSweep(t, at, frames(0.32), 140.0, 48.0, 0.028, vel, 0.13, panOf(0.0)); }

// Hollow wooden knock, the music's backbeat.
void knock(Track& t, i64 at, double vel, double pan, Rng& rng, double f = 760.0) {
    const Pan p = panOf(pan);
    addPartial(t, at, nullptr, frames(0.12), f, vel, 0.028, p);
    addPartial(t, at, nullptr, frames(0.12), f * 2.28, vel * 0.35, 0.012, p);
    addNoise(t, at, frames(0.012), rng, Biquad::bandpass(1600.0, 1.0), vel * 0.5, 0.0003, 0.002, p);
}

void shaker(Track& t, i64 at, double vel, double pan, Rng& rng) {
    Biquad lp = Biquad::lowpass(6500.0);
    addNoise(t, at, frames(0.07), rng, Biquad::bandpass(4200.0, 0.9), vel, 0.004, 0.016, panOf(pan), &lp);
}

// A drop of water somewhere in the tunnel.
void drip(Track& t, i64 at, double f, double vel, double pan) {
    addSweep(t, at, frames(0.09), f * 0.55, f * 1.35, 0.012, vel, 0.028, panOf(pan), 0.0008);
}

// Rock crumbling: short noise grains with a resonant tap each.
void crumble(Track& t, i64 at, i64 spread, int grains, double vel, Rng& rng, double width = 0.5) {
    for (int g = 0; g < grains; ++g) {
        const i64 off = g == 0 ? 0 : static_cast<i64>(rng.uniform() * rng.uniform() * static_cast<double>(spread));
        const double v = vel * (g == 0 ? 1.0 : rng.range(0.35, 0.8));
        const double pan = rng.bipolar() * width;
        const double fc = rng.range(700.0, 2200.0);
        Biquad lp = Biquad::lowpass(fc * 1.8);
        addNoise(t, at + off, frames(0.09), rng, Biquad::bandpass(fc, 1.4), v, 0.0006, rng.range(0.012, 0.03),
                 panOf(pan), &lp);
        addPartial(t, at + off, nullptr, frames(0.08), rng.range(380.0, 900.0), v * 0.35, rng.range(0.008, 0.02),
                   panOf(pan));
    }
}

// ---- Tunes --------------------------------------------------------------------------------------

// One voice written as text: notes such as "c5", "f#4", "bb3", chords joined by '+', rests "r",
// each with an optional ":len" in steps (sixteenths; default: the previous length). '|' marks a bar
// line and checks that the bar is full.
struct NoteEvent {
    int step = 0;
    int len = 0;
    std::vector<int> midi;
};

int parseNote(std::string_view s) {
    static constexpr std::array<int, 7> BASE{9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
    if (s.empty() || s[0] < 'a' || s[0] > 'g') throw std::runtime_error("bad note: " + std::string(s));
    int semis = BASE[static_cast<std::size_t>(s[0] - 'a')];
    std::size_t i = 1;
    if (i < s.size() && s[i] == '#')
        semis += 1, ++i;
    else if (i < s.size() && s[i] == 'b')
        semis -= 1, ++i;
    if (i + 1 != s.size() || s[i] < '0' || s[i] > '8') throw std::runtime_error("bad note: " + std::string(s));
    return (s[i] - '0' + 1) * 12 + semis;
}

std::vector<NoteEvent> parseVoice(std::string_view text, int barSteps = 16) {
    std::vector<NoteEvent> out;
    int step = 0, len = 4, barStart = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ' || text[i] == '\n') {
            ++i;
            continue;
        }
        if (text[i] == '|') {
            if (step - barStart != barSteps)
                throw std::runtime_error("bar of " + std::to_string(step - barStart) + " steps at step " +
                                         std::to_string(step));
            barStart = step;
            ++i;
            continue;
        }
        const std::size_t end = std::min(text.find_first_of(" \n|", i), text.size());
        std::string_view tok = text.substr(i, end - i);
        i = end;
        const std::size_t colon = tok.find(':');
        if (colon != std::string_view::npos) {
            len = std::stoi(std::string(tok.substr(colon + 1)));
            tok = tok.substr(0, colon);
        }
        NoteEvent e;
        e.step = step;
        e.len = len;
        if (tok != "r") {
            std::size_t p = 0;
            while (p <= tok.size()) {
                const std::size_t plus = std::min(tok.find('+', p), tok.size());
                e.midi.push_back(parseNote(tok.substr(p, plus - p)));
                p = plus + 1;
            }
            out.push_back(e);
        }
        step += len;
    }
    return out;
}

// Where a step falls: a fixed step length with the off-beat sixteenths pushed a little late.
struct Grid {
    i64 stepFrames;
    i64 swing;
    i64 origin = 0;
    [[nodiscard]] i64 at(int step) const { return origin + step * stepFrames + ((step & 1) ? swing : 0); }
    [[nodiscard]] i64 span(int len) const { return len * stepFrames; }
};

// Louder on the beat, softer off it, with a touch of variation.
double accent(int step, Rng& rng) {
    const double base = step % 16 == 0 ? 1.0 : step % 4 == 0 ? 0.88 : step % 2 == 0 ? 0.76 : 0.68;
    return base * rng.range(0.94, 1.0);
}

struct Chord {
    int root;  // pitch class
    std::vector<int> intervals;
};

Chord chordOf(std::string_view name) {
    static constexpr std::array<int, 7> BASE{9, 11, 0, 2, 4, 5, 7};
    int root = BASE[static_cast<std::size_t>(name[0] - 'A')];
    std::size_t i = 1;
    if (i < name.size() && name[i] == 'b') root -= 1, ++i;
    if (i < name.size() && name[i] == '#') root += 1, ++i;
    root = (root + 12) % 12;
    const std::string_view q = name.substr(i);
    if (q == "") return {root, {0, 4, 7}};
    if (q == "m") return {root, {0, 3, 7}};
    if (q == "7") return {root, {0, 4, 7, 10}};
    throw std::runtime_error("bad chord: " + std::string(name));
}

// The chord's tones laid out upwards from the lowest at or above `low`.
std::vector<int> voicing(const Chord& c, int low, int count) {
    std::vector<int> tones;
    int base = low - ((low - c.root) % 12 + 12) % 12;
    while (static_cast<int>(tones.size()) < count) {
        for (int iv : c.intervals) {
            const int m = base + iv;
            if (m >= low && static_cast<int>(tones.size()) < count) tones.push_back(m);
        }
        base += 12;
    }
    return tones;
}

int bassRoot(const Chord& c) { return 40 + ((c.root - 4) % 12 + 12) % 12; }  // E2 to D#3

// ---- The sounds ---------------------------------------------------------------------------------

enum class Kind {
    Trimmed,  // the game cuts CUT_START and CUT_END frames when it plays it
    Whole,    // played untrimmed, from the first frame to the last
    Loop,     // played whole and looped: the music
};

struct SoundSpec {
    const char* file;
    i64 decodedFrames;  // what the decoder gives: a whole number of MP3 frames
    Kind kind;
    double peak;
    void (*render)(Track&);
};

// UI tap: a short, soft wooden tick.
void renderClick(Track& t) {
    Rng rng(0xC11C);
    const Pan p = panOf(0.0);
    addPartial(t, 0, nullptr, frames(0.04), 1480.0, 1.0, 0.0065, p);
    addPartial(t, 0, nullptr, frames(0.03), 2960.0 * 1.07, 0.3, 0.003, p);
    addPartial(t, 0, nullptr, frames(0.04), 740.0, 0.35, 0.008, p);
    addNoise(t, 0, frames(0.006), rng, Biquad::bandpass(2500.0, 1.5), 0.5, 0.0003, 0.0012, p);
}

// One panel broken with the pickaxe: a bright tink of iron on stone over a dull knock of earth.
void renderPickaxe(Track& t) {
    Rng rng(0x91CA);
    const Pan p = panOf(0.0);
    Biquad lp = Biquad::lowpass(5000.0);
    addNoise(t, 0, frames(0.02), rng, Biquad::bandpass(2600.0, 0.9), 0.7, 0.0003, 0.003, p, &lp);
    const double f = 1720.0;
    const std::array<std::array<double, 3>, 4> modes{
        {{1.0, 0.55, 0.04}, {2.32, 0.3, 0.025}, {3.11, 0.18, 0.016}, {4.53, 0.08, 0.01}}};
    for (auto [ratio, amp, tau] : modes) addPartial(t, frames(0.001), nullptr, frames(0.16), f * ratio, amp, tau, p);
    addSweep(t, 0, frames(0.12), 190.0, 95.0, 0.02, 0.6, 0.035, p);
    crumble(t, frames(0.008), frames(0.05), 3, 0.35, rng, 0.3);
}

// A group of panels breaking: a thump, rock crumbling apart and a bright pop on top.
void renderBreak(Track& t) {
    Rng rng(0xB4EA);
    addSweep(t, 0, frames(0.2), 150.0, 62.0, 0.03, 0.75, 0.06, panOf(0.0));
    crumble(t, 0, frames(0.17), 9, 0.7, rng, 0.6);
    addSweep(t, frames(0.004), frames(0.09), 520.0, 980.0, 0.025, 0.42, 0.035, panOf(0.0));
    Rng mr(0xB4EB);
    marimba(t, frames(0.012), frames(0.1), midiFreq(84), 0.22, 0.1, mr);
}

// Ten panels or more: a deep crash, a long crumble and a rising sparkle of bells.
void renderCritical(Track& t) {
    Rng rng(0xC417);
    addSweep(t, 0, frames(0.45), 120.0, 42.0, 0.05, 0.9, 0.16, panOf(0.0));
    crumble(t, 0, frames(0.32), 18, 0.75, rng, 0.8);
    addSweep(t, frames(0.004), frames(0.1), 420.0, 900.0, 0.03, 0.4, 0.04, panOf(0.0));
    const std::array<int, 5> notes{77, 81, 84, 89, 93};  // F5 A5 C6 F6 A6
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const i64 at = frames(0.05 + 0.045 * static_cast<double>(i));
        bell(t, at, midiFreq(notes[i]), 0.16 + 0.02 * static_cast<double>(i), i % 2 ? 0.35 : -0.35, 0.35);
    }
    addReverb(t, 0.5, 0.78, 0.4, false);
}

// Falling panels landing: a soft, round thud with the clack of the panels settling on it.
void renderGround(Track& t) {
    Rng rng(0x960D);
    addSweep(t, 0, frames(0.15), 170.0, 66.0, 0.022, 1.0, 0.045, panOf(0.0), 0.002);
    Biquad lp = Biquad::lowpass(1100.0);
    addNoise(t, 0, frames(0.08), rng, Biquad::lowpass(600.0), 0.7, 0.001, 0.018, panOf(0.0), &lp);
    addPartial(t, frames(0.004), nullptr, frames(0.06), 420.0, 0.26, 0.014, panOf(-0.15));
    addPartial(t, frames(0.022), nullptr, frames(0.06), 575.0, 0.16, 0.011, panOf(0.15));
}

// A pickaxe gained: a quick rising arpeggio of bells and bars, ringing out.
void renderGet(Track& t) {
    Rng rng(0x6E7);
    const std::array<int, 4> notes{79, 84, 88, 91};  // G5 C6 E6 G6
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const i64 at = frames(0.05 * static_cast<double>(i));
        const double f = midiFreq(notes[i]);
        marimba(t, at, frames(0.08), f, 0.5, -0.2 + 0.13 * static_cast<double>(i), rng);
        bell(t, at, f * 2.0, 0.14, 0.3 - 0.2 * static_cast<double>(i), 0.3);
    }
    bell(t, frames(0.2), midiFreq(96), 0.2, 0.0, 0.35);
    addReverb(t, 0.55, 0.75, 0.35, false);
}

// A character bought in the shop: a coin's clink, then a little sung "thank you".
void renderThanks(Track& t) {
    Rng rng(0x7A4C);
    const std::array<std::array<double, 2>, 2> clinks{{{0.0, -0.3}, {0.055, 0.3}}};
    for (auto [when, pan] : clinks) {
        const i64 at = frames(when);
        const Pan p = panOf(pan);
        addPartial(t, at, nullptr, frames(0.25), 2350.0, 0.3, 0.05, p);
        addPartial(t, at, nullptr, frames(0.25), 2350.0 * 1.52, 0.16, 0.03, p);
        addPartial(t, at, nullptr, frames(0.25), 2350.0 * 2.35, 0.07, 0.018, p);
    }
    // "thank": G5, "you": C6, held, over a soft C major chord.
    const Grid g{frames(0.1), 0};
    marimba(t, g.at(1), g.span(1), midiFreq(79), 0.5, -0.1, rng);
    ocarina(t, g.at(1), g.span(1), midiFreq(79), 0.28, -0.1, 0.0);
    marimba(t, g.at(3), g.span(4), midiFreq(84), 0.6, 0.1, rng);
    ocarina(t, g.at(3), g.span(4), midiFreq(84), 0.32, 0.1, 0.006);
    for (int m : {60, 64, 67}) pad(t, g.at(3), g.span(3), midiFreq(m), 0.06);
    bell(t, g.at(4), midiFreq(88), 0.12, 0.4, 0.4);
    bell(t, g.at(5), midiFreq(91), 0.1, -0.4, 0.35);
    addReverb(t, 0.45, 0.76, 0.4, false);
}

// Shared by the jingles: chords on the bars, a bass line and the melody doubled by the flute.
struct Arrangement {
    std::string_view melody, bassLine, chords;  // chords: "name:len" tokens, like the voices
    double melodyGain = 0.4, fluteGain = 0.16, bassGain = 0.45, stabGain = 0.12, padGain = 0.04;
};

void playChords(Track& t, const Grid& g, std::string_view chart, double stabGain, double padGain, Rng& rng,
                bool stabs = true) {
    int step = 0;
    std::size_t i = 0;
    while (i < chart.size()) {
        if (chart[i] == ' ') {
            ++i;
            continue;
        }
        const std::size_t end = std::min(chart.find(' ', i), chart.size());
        const std::string_view tok = chart.substr(i, end - i);
        i = end;
        const std::size_t colon = tok.find(':');
        const int len = std::stoi(std::string(tok.substr(colon + 1)));
        const Chord c = chordOf(tok.substr(0, colon));
        for (int m : voicing(c, 53, 3)) pad(t, g.at(step), g.span(len), midiFreq(m), padGain);
        if (stabs)
            for (int m : voicing(c, 60, 3)) marimba(t, g.at(step), g.span(1), midiFreq(m), stabGain, -0.3, rng, 0.6);
        step += len;
    }
}

void playMelody(Track& t, const Grid& g, std::string_view voice, double gain, double fluteGain, Rng& rng,
                double pan = 0.1) {
    for (const auto& e : parseVoice(voice)) {
        for (int m : e.midi) {
            const double v = gain * accent(e.step, rng);
            marimba(t, g.at(e.step), g.span(e.len), midiFreq(m), v, pan, rng);
            if (fluteGain > 0) ocarina(t, g.at(e.step), g.span(e.len), midiFreq(m), fluteGain * v / gain, pan);
        }
    }
}

void playBass(Track& t, const Grid& g, std::string_view voice, double gain, Rng& rng) {
    for (const auto& e : parseVoice(voice))
        for (int m : e.midi)
            bass(t, g.at(e.step), g.span(e.len) - frames(0.02), midiFreq(m), gain * accent(e.step, rng));
}

// Game clear: the music's opening turned into a fanfare that lands on a bright, held chord.
void renderJingleClear(Track& t) {
    Rng rng(0x2C1E);
    const Grid g{4410, 0};  // 150 beats a minute
    playMelody(t, g,
               "c5:1 f5:1 a5:1 c6:1 f6:3 c6:1 d6:2 c6:2 bb5:2 g5:1 a5:1 |"
               "e5:1 g5:1 c6:1 e6:1 f6:10 r:2 |",
               0.42, 0.15, rng);
    playBass(t, g, "f2:4 f2:2 c3:2 bb2:4 c3:4 | c3:4 f2:10 r:2 |", 0.5, rng);
    playChords(t, g, "F:8 Bb:4 C:8 F:12", 0.11, 0.045, rng);
    for (int s : {0, 4, 8, 12, 16, 20}) kick(t, g.at(s), s == 20 ? 0.6 : 0.42);
    for (int s : {4, 12, 14, 15, 17, 18, 19}) knock(t, g.at(s), s >= 14 ? 0.2 : 0.26, -0.2, rng);
    const std::array<int, 4> sparkle{89, 93, 96, 101};  // F6 A6 C7 F7
    for (std::size_t i = 0; i < sparkle.size(); ++i)
        bell(t, g.at(20) + static_cast<i64>(i) * 2205, midiFreq(sparkle[i]), 0.1, i % 2 ? 0.45 : -0.45, 0.7);
    addReverb(t, 0.38, 0.8, 0.4, false);
    fadeOutEnd(t, frames(0.25));
}

// Game over with nothing scored: a drooping "wah, wah, wah, waah" and a soft bump at the bottom.
void renderJingleMiss(Track& t) {
    Rng rng(0x5A1D);
    const Grid g{6615, 0};  // 100 beats a minute
    const std::array<std::array<int, 3>, 4> notes{{{72, 0, 2}, {71, 2, 2}, {70, 4, 2}, {69, 6, 7}}};
    for (auto [m, step, len] : notes) {
        const bool last = step == 6;
        marimba(t, g.at(step), g.span(len), midiFreq(m), 0.36, 0.05, rng, 0.8);
        ocarina(t, g.at(step), g.span(len) - frames(0.03), midiFreq(m), 0.3, 0.05, last ? 0.012 : 0.0,
                last ? -0.6 : -0.15);
    }
    playBass(t, g, "c3:2 b2:2 bb2:2 a2:7 r:3 |", 0.42, rng);
    playChords(t, g, "C:2 G:2 Gm:2 F:7", 0.09, 0.035, rng);
    for (int s : {0, 2, 4}) knock(t, g.at(s), 0.16, -0.2, rng, 620.0);
    addSweep(t, g.at(12), frames(0.25), 90.0, 45.0, 0.05, 0.35, 0.08, panOf(0.0), 0.003);
    addReverb(t, 0.35, 0.78, 0.45, false);
    fadeOutEnd(t, frames(0.22));
}

// ---- The digging music ------------------------------------------------------------------------

// Sixteen bars in F at about 115 beats a minute, a bouncy bass and marimba tune over soft
// percussion in a rocky room. One step (a sixteenth) is 5 MP3 frames, so the loop is a whole
// number of MP3 frames and its silent lead-in and padding fall on the last bar's final rest.
constexpr int MUSIC_BARS = 16;
constexpr i64 MUSIC_STEP = 5 * MP3_FRAME;
constexpr i64 MUSIC_LOOP = MUSIC_BARS * 16 * MUSIC_STEP;  // decoded frames, 1,474,560 (33.4 s)

constexpr std::string_view MUSIC_MELODY =
    "c5:2 f5:2 a5:2 f5:2 g5:2 a5:2 c6:4 |"
    "a5:3 g5:1 f5:2 d5:2 f5:4 r:4 |"
    "d5:2 f5:2 bb5:2 a5:2 g5:2 f5:2 d5:4 |"
    "e5:2 g5:2 c6:2 bb5:2 a5:2 g5:2 e5:2 g5:2 |"
    "c5:2 f5:2 a5:2 c6:2 d6:3 c6:1 a5:4 |"
    "e5:2 a5:2 c6:2 a5:2 g5:4 e5:4 |"
    "f5:2 d5:2 bb4:2 d5:2 e5:2 g5:2 c6:2 bb5:2 |"
    "a5:4 f5:2 c5:2 f5:4 r:4 |"
    "r:2 d6:2 c6:2 bb5:2 a5:2 bb5:2 d6:4 |"
    "r:2 e6:2 d6:2 c6:2 bb5:2 c6:2 e6:4 |"
    "c6:3 bb5:1 a5:2 e5:2 a5:2 c6:2 e6:4 |"
    "d6:3 c6:1 a5:2 f5:2 d5:2 f5:2 a5:4 |"
    "bb5:2 a5:2 g5:2 d5:2 g5:2 a5:2 bb5:4 |"
    "c6:2 bb5:2 a5:2 g5:2 e5:2 f5:2 g5:4 |"
    "a5:2 c6:2 f6:4 e6:2 c6:2 a5:4 |"
    "g5:2 e5:2 c5:2 e5:2 g5:2 bb5:2 g5:1 e5:1 r:2 |";

// One chord per half bar; the last half bar leads back to the start with a short pickup.
constexpr std::array<std::string_view, MUSIC_BARS * 2> MUSIC_CHORDS{
    "F",  "F",  "Dm", "Dm", "Bb", "Bb", "C",  "C",  "F",  "F",  "Am", "Am", "Bb", "C", "F", "F",
    "Bb", "Bb", "C",  "C",  "Am", "Am", "Dm", "Dm", "Gm", "Gm", "C",  "C7", "F",  "F", "C", "C7"};

void renderMusic(Track& t) {
    Rng rng(0xB617);
    const Grid g{MUSIC_STEP, 640};
    // Melody: marimba doubled softly by the flute, a little right of centre.
    playMelody(t, g, MUSIC_MELODY, 0.34, 0.1, rng, 0.12);

    for (int half = 0; half < MUSIC_BARS * 2; ++half) {
        const std::string_view name = MUSIC_CHORDS[static_cast<std::size_t>(half)];
        const Chord c = chordOf(name);
        const int s0 = half * 8;
        const bool lastBar = half >= (MUSIC_BARS - 1) * 2;
        const bool pickup = half == MUSIC_BARS * 2 - 1;
        // Bass: root, a hop up the octave, the fifth; "DUM . . da . . DUM ." in every half bar.
        // The pickup walks up to the first bar's F instead, and rests before the loop starts over.
        const int root = bassRoot(c);
        bass(t, g.at(s0), g.span(2) - frames(0.015), midiFreq(root), 0.44 * accent(s0, rng));
        if (pickup) {
            bass(t, g.at(s0 + 4), g.span(1) - frames(0.01), midiFreq(40), 0.3);  // E2
            bass(t, g.at(s0 + 5), g.span(1) - frames(0.01), midiFreq(43), 0.3);  // G2
        } else {
            bass(t, g.at(s0 + 3), g.span(1) - frames(0.01), midiFreq(root + 12), 0.24);
            bass(t, g.at(s0 + 6), g.span(2) - frames(0.015), midiFreq(root + 7 - (root + 7 > 52 ? 12 : 0)), 0.36);
        }
        // Off-beat chord taps on the marimba.
        for (int m : voicing(c, 57, 3)) marimba(t, g.at(s0 + 4), g.span(1), midiFreq(m), 0.1, -0.3, rng, 0.5);
        if (!lastBar && half % 4 == 3)
            for (int m : voicing(c, 57, 3)) marimba(t, g.at(s0 + 7), g.span(1), midiFreq(m), 0.06, -0.3, rng, 0.5);
        // Soft pad under it all; in the last bar it lets go early.
        const int padLen = pickup ? 3 : lastBar ? 6 : 8;
        for (int m : voicing(c, 53, 3)) pad(t, g.at(s0), g.span(padLen), midiFreq(m), 0.028);
    }

    for (int bar = 0; bar < MUSIC_BARS; ++bar) {
        const int b0 = bar * 16;
        const bool last = bar == MUSIC_BARS - 1;
        kick(t, g.at(b0), 0.42);
        kick(t, g.at(b0 + 8), 0.36);
        if (bar % 2 == 1 && !last) kick(t, g.at(b0 + 14), 0.22);
        knock(t, g.at(b0 + 4), 0.2, -0.15, rng);
        if (!last)
            knock(t, g.at(b0 + 12), 0.2, -0.15, rng);
        else  // a little fill, rising, into the top of the loop
            for (int s : {9, 10, 11, 12}) knock(t, g.at(b0 + s), 0.1 + 0.025 * (s - 9), -0.15, rng, 820.0 + 60.0 * s);
        for (int s = 0; s < (last ? 13 : 16); ++s) {
            const double v = (s % 4 == 2) ? 0.08 : (s % 2 == 0) ? 0.055 : 0.035;
            shaker(t, g.at(b0 + s), v * rng.range(0.85, 1.0), 0.35, rng);
        }
        // The second half: a glockenspiel answers on the chord.
        if (bar >= 8 && !last && bar % 2 == 0) {
            const Chord c = chordOf(MUSIC_CHORDS[static_cast<std::size_t>(bar * 2)]);
            const auto v = voicing(c, 84, 3);
            bell(t, g.at(b0 + 10), midiFreq(v[2]), 0.05, 0.45, 0.5);
            bell(t, g.at(b0 + 14), midiFreq(v[1]), 0.04, 0.45, 0.5);
        }
    }
    // Drops of water in the tunnel.
    const std::array<std::array<int, 2>, 5> drips{{{1, 13}, {5, 9}, {9, 14}, {12, 5}, {14, 11}}};
    for (auto [bar, s] : drips) drip(t, g.at(bar * 16 + s), rng.range(1300.0, 1900.0), 0.05, rng.bipolar() * 0.6);
}

// Renders the loop on its own time line, whose frame 0 is the first frame after the decoder's
// lead-in: notes ringing past the end and the room's tail wrap round to the start, the 1152 frames
// that the MP3 cannot hold (its padding, then the next pass's lead-in) are silent, and the sound
// fades into them and out of them smoothly.
Track makeMusicSource(const SoundSpec& s) {
    const i64 loop = s.decodedFrames;
    Track t(loop + frames(2.0));
    s.render(t);
    Track wrapped(loop);
    wrapped.mix(t, 1.0);
    for (i64 i = loop; i < t.size(); ++i) {
        wrapped.l[static_cast<std::size_t>(i - loop)] += t.l[static_cast<std::size_t>(i)];
        wrapped.r[static_cast<std::size_t>(i - loop)] += t.r[static_cast<std::size_t>(i)];
    }
    addReverb(wrapped, 0.3, 0.8, 0.45, true);
    lowpassTrack(wrapped, 9000.0, true);
    const i64 silentFrom = loop - MP3_FRAME;
    const i64 fadeOut = 4096, fadeIn = 256;
    for (i64 i = 0; i < loop; ++i) {
        double w = 1.0;
        if (i >= silentFrom)
            w = 0.0;
        else if (i >= silentFrom - fadeOut)
            w = 1.0 - smoothStep(static_cast<double>(i - (silentFrom - fadeOut) + 1) / static_cast<double>(fadeOut));
        if (i < fadeIn) w *= smoothStep(static_cast<double>(i) / static_cast<double>(fadeIn));
        wrapped.l[static_cast<std::size_t>(i)] *= w;
        wrapped.r[static_cast<std::size_t>(i)] *= w;
    }
    normalise(wrapped, s.peak);
    Track source(silentFrom);
    source.mix(wrapped, 1.0);
    return source;
}

// ---- Output -------------------------------------------------------------------------------------

// The audible part of a sound: the kept part when trimmed, else the whole source.
Track makeSource(const SoundSpec& s) {
    const i64 sourceFrames = s.decodedFrames - MP3_FRAME;
    const bool trimmed = s.kind == Kind::Trimmed;
    const i64 audible = trimmed ? s.decodedFrames - CUT_START - CUT_END : sourceFrames;
    Track content(audible);
    s.render(content);
    fadeInStart(content, frames(0.0015));
    fadeOutEnd(content, std::clamp<i64>(audible / 8, 64, frames(0.06)));
    normalise(content, s.peak);
    Track source(sourceFrames);
    source.mix(content, 1.0, trimmed ? TRIM_OFFSET : 0);
    return source;
}

// 16-bit PCM WAV, with a little triangular dither from a fixed seed (digital silence stays silent).
std::vector<std::uint8_t> toWav(const Track& t, std::uint64_t seed) {
    Rng rng(seed);
    const auto n = static_cast<std::uint32_t>(t.size());
    const std::uint32_t dataBytes = n * 4;
    std::vector<std::uint8_t> w(44 + static_cast<std::size_t>(dataBytes));
    std::size_t at = 0;
    auto put = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) w[at++] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    auto tag = [&](const char(&s)[5]) {
        for (int i = 0; i < 4; ++i) w[at++] = static_cast<std::uint8_t>(s[i]);
    };
    tag("RIFF"), put(36 + dataBytes, 4), tag("WAVE");
    tag("fmt "), put(16, 4), put(1, 2), put(2, 2), put(44100, 4), put(44100 * 4, 4), put(4, 2), put(16, 2);
    tag("data"), put(dataBytes, 4);
    for (i64 i = 0; i < t.size(); ++i) {
        for (const double v : {t.l[static_cast<std::size_t>(i)], t.r[static_cast<std::size_t>(i)]}) {
            const double d = rng.uniform() - rng.uniform();
            const double x = std::clamp(v * 32767.0 + (v == 0.0 ? 0.0 : d), -32767.0, 32767.0);
            put(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::floor(x + 0.5))), 2);
        }
    }
    return w;
}

// Runs LAME on the WAV bytes (fed through a pipe, no shell) and writes the MP3 to `out`.
void encode(const std::vector<std::uint8_t>& wav, const std::string& out) {
    const std::string tmp = out + ".part";
    std::vector<std::string> args{"lame", "--quiet", "--noreplaygain", "--cbr", "-b",        "128", "-m", "j",
                                  "-q",   "2",       "--resample",     "44.1",  "--lowpass", "16",  "-",  tmp};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe: " + std::string(std::strerror(errno)));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "lame", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[0]);
    if (rc != 0) {
        close(fds[1]);
        throw std::runtime_error("cannot run lame: " + std::string(std::strerror(rc)));
    }
    std::size_t done = 0;
    bool writeFailed = false;
    while (done < wav.size()) {
        const ssize_t n = write(fds[1], wav.data() + done, wav.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            writeFailed = true;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    close(fds[1]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (writeFailed || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::remove(tmp.c_str());
        throw std::runtime_error("lame failed on " + out);
    }
    if (std::rename(tmp.c_str(), out.c_str()) != 0) throw std::runtime_error("cannot write " + out);
}

const std::array<SoundSpec, 10> SOUNDS{{
    {"click.mp3", 4 * MP3_FRAME, Kind::Trimmed, 0.5, renderClick},               // 46 ms heard
    {"pickaxe.mp3", 8 * MP3_FRAME, Kind::Whole, 0.7, renderPickaxe},             // 183 ms
    {"thanks.mp3", 42 * MP3_FRAME, Kind::Trimmed, 0.6, renderThanks},            // 1.04 s heard
    {"jingle2.mp3", 135 * MP3_FRAME, Kind::Trimmed, 0.62, renderJingleClear},    // 3.47 s heard
    {"jingle5.mp3", 97 * MP3_FRAME, Kind::Trimmed, 0.58, renderJingleMiss},      // 2.48 s heard
    {"dolvek_break.mp3", 13 * MP3_FRAME, Kind::Whole, 0.72, renderBreak},        // 313 ms
    {"dolvek_ground.mp3", 7 * MP3_FRAME, Kind::Whole, 0.62, renderGround},       // 157 ms
    {"get.mp3", 23 * MP3_FRAME, Kind::Whole, 0.62, renderGet},                   // 575 ms
    {"dolvek_critical.mp3", 27 * MP3_FRAME, Kind::Whole, 0.75, renderCritical},  // 679 ms
    {"bgm17.mp3", MUSIC_LOOP, Kind::Loop, 0.42, renderMusic},                    // the digging music, 33.4 s
}};

}  // namespace

int main(int argc, char** argv) {
    const std::string outDir = argc > 1 ? argv[1] : "assets/sound";
    if (argc > 2 || outDir.empty() || outDir[0] == '-') {
        std::fprintf(stderr, "usage: make_sounds [OUTPUT_DIR]\n");
        return 2;
    }
    // A LAME that dies early must not kill us through the pipe.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        mkdir(outDir.c_str(), 0755);
        std::uint64_t seed = 0xD01FE;
        for (const auto& s : SOUNDS) {
            const Track source = s.kind == Kind::Loop ? makeMusicSource(s) : makeSource(s);
            encode(toWav(source, ++seed), outDir + "/" + s.file);
            std::printf("%-20s %8lld frames decoded (%.3f s)%s\n", s.file, static_cast<long long>(s.decodedFrames),
                        static_cast<double>(s.decodedFrames) / SR,
                        s.kind == Kind::Trimmed ? ", trimmed when played" : "");
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_sounds: %s\n", e.what());
        return 1;
    }
    return 0;
}
