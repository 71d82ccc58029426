// The sound files that ship in assets/sound, as the decoder and the game's playback see them.

#include <fcntl.h>
#include <mpg123.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio/Mp3Sound.h"

extern char** environ;

using platform::audio::Mp3Sound;
namespace fs = std::filesystem;

namespace {

// A trimmed sound loses this many frames at its start and its end when the game plays it.
constexpr std::int64_t CUT_START = 1368;
constexpr std::int64_t CUT_END = 1208;

enum class Use { Trimmed, Whole, Loop };

struct Shipped {
    const char* file;
    std::int64_t frames;  // decoded, the encoder's delay and padding included
    Use use;
};

const Shipped SHIPPED[] = {
    {"click.mp3", 4608, Use::Trimmed},      // 2,032 frames heard
    {"thanks.mp3", 48384, Use::Trimmed},    // 45,808
    {"jingle2.mp3", 155520, Use::Trimmed},  // 152,944
    {"jingle5.mp3", 111744, Use::Trimmed},  // 109,168
    {"pickaxe.mp3", 9216, Use::Whole},          {"dolvek_break.mp3", 14976, Use::Whole},
    {"dolvek_ground.mp3", 8064, Use::Whole},    {"get.mp3", 26496, Use::Whole},
    {"dolvek_critical.mp3", 31104, Use::Whole}, {"bgm17.mp3", 1474560, Use::Loop},  // the digging music, 33.4 s
};

void PrintTo(const Shipped& s, std::ostream* os) { *os << s.file; }

fs::path soundDir() { return fs::path(DOLVEK_SOURCE_DIR) / "assets" / "sound"; }

std::vector<std::uint8_t> readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<float> decodeAll(const std::string& file) {
    auto sound = Mp3Sound::fromMp3(readBytes(soundDir() / file));
    std::vector<float> v;
    sound->extract(v, sound->length(), 0);
    EXPECT_EQ(static_cast<std::int64_t>(v.size()), sound->length() * 2) << file;
    return v;
}

// Largest magnitude in frames [from, to) of interleaved stereo.
float peak(const std::vector<float>& v, std::int64_t from, std::int64_t to) {
    float m = 0;
    for (std::int64_t i = std::max<std::int64_t>(0, from) * 2; i < to * 2 && i < static_cast<std::int64_t>(v.size());
         ++i)
        m = std::max(m, std::fabs(v[static_cast<std::size_t>(i)]));
    return m;
}

double rms(const std::vector<float>& v, std::int64_t from, std::int64_t to) {
    double s = 0;
    for (std::int64_t i = from * 2; i < to * 2; ++i)
        s += double(v[static_cast<std::size_t>(i)]) * v[static_cast<std::size_t>(i)];
    return std::sqrt(s / double(2 * (to - from)));
}

double loudest50ms(const std::vector<float>& v) {
    const std::int64_t n = static_cast<std::int64_t>(v.size() / 2), w = 2205;
    double best = 0;
    for (std::int64_t s = 0; s + w <= n; s += 441) best = std::max(best, rms(v, s, s + w));
    return best;
}

double dB(double x) { return 20.0 * std::log10(x); }

struct StreamInfo {
    long rate = 0;
    int channels = 0;
    mpg123_frameinfo frame{};
};

// What the file itself holds, with no conversion asked of the decoder.
StreamInfo nativeInfo(const fs::path& p) {
    mpg123_init();
    StreamInfo info;
    int err = MPG123_OK;
    mpg123_handle* mh = mpg123_new(nullptr, &err);
    if (!mh) return info;
    mpg123_param(mh, MPG123_FLAGS, MPG123_QUIET, 0);
    if (mpg123_open(mh, p.c_str()) == MPG123_OK) {
        int enc = 0;
        unsigned char buf[4608];
        size_t done = 0;
        mpg123_read(mh, buf, sizeof buf, &done);  // the first frame fills in the frame info
        mpg123_getformat(mh, &info.rate, &info.channels, &enc);
        mpg123_info(mh, &info.frame);
        mpg123_close(mh);
    }
    mpg123_delete(mh);
    return info;
}

class ShippedSound : public ::testing::TestWithParam<Shipped> {};

}  // namespace

TEST_P(ShippedSound, StereoAt44100WithTheLengthItsPlaybackExpects) {
    const Shipped& s = GetParam();
    const StreamInfo info = nativeInfo(soundDir() / s.file);
    EXPECT_EQ(info.rate, 44100) << s.file;
    EXPECT_EQ(info.channels, 2) << s.file;
    EXPECT_NE(info.frame.mode, MPG123_M_MONO) << s.file;
    EXPECT_EQ(info.frame.vbr, MPG123_CBR) << s.file;

    const auto v = decodeAll(s.file);
    const std::int64_t n = static_cast<std::int64_t>(v.size() / 2);
    ASSERT_EQ(n, s.frames) << s.file;
    const float top = peak(v, 0, n);
    EXPECT_LT(top, 0.95f) << s.file << " clips";
    EXPECT_GT(top, 0.3f) << s.file << " is too quiet";
    switch (s.use) {
        case Use::Trimmed:
            // The trim cuts only silence: the whole sound lies in the kept part, which starts and
            // ends quietly, so it neither loses its attack nor clicks.
            EXPECT_LT(peak(v, 0, CUT_START), 0.03f * top) << s.file;
            EXPECT_LT(peak(v, n - CUT_END, n), 0.03f * top) << s.file;
            EXPECT_LT(peak(v, CUT_START, CUT_START + 4), 0.05f) << s.file;
            EXPECT_LT(peak(v, n - CUT_END - 4, n - CUT_END), 0.01f) << s.file;
            break;
        case Use::Whole:
        case Use::Loop:
            EXPECT_LT(peak(v, 0, 4), 0.001f) << s.file;
            EXPECT_LT(peak(v, n - 4, n), 0.01f) << s.file;
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Assets, ShippedSound, ::testing::ValuesIn(SHIPPED), [](const auto& testCase) {
    std::string name = testCase.param.file;
    name = name.substr(0, name.find('.'));
    return name;
});

// The music plays from its first frame to its last and straight round again.
TEST(ShippedMusic, LoopSeamIsContinuousAndTheLevelLeavesRoomForEffects) {
    const auto v = decodeAll("bgm17.mp3");
    const std::int64_t n = static_cast<std::int64_t>(v.size() / 2);
    ASSERT_GT(n, 44100 * 20);
    for (int c = 0; c < 2; ++c) {
        auto at = [&](std::int64_t i) { return double(v[static_cast<std::size_t>(((i % n + n) % n) * 2 + c)]); };
        // Across the seam, sample to sample, the wave moves no more than a quiet sound does, and
        // its slope does not jump: from the fade before the stream's padding (its last 47 frames),
        // over the wrap, through the decoder's lead-in (its first 1105) into the first notes.
        double step = 0, bend = 0;
        for (std::int64_t i = -47 - 5200; i < 1105 + 64; ++i) {
            step = std::max(step, std::fabs(at(i + 1) - at(i)));
            bend = std::max(bend, std::fabs(at(i + 1) - 2 * at(i) + at(i - 1)));
        }
        EXPECT_LT(step, 0.005) << "channel " << c;
        EXPECT_LT(bend, 0.002) << "channel " << c;
    }

    // A moderate level with its sound in the low and middle range: no hiss or glare on top.
    const double level = rms(v, 0, n);
    EXPECT_GT(level, 0.03);
    EXPECT_LT(peak(v, 0, n), 0.5f);
    double total = 0, high = 0;
    for (int c = 0; c < 2; ++c) {
        // Fourth-order high pass at 7 kHz.
        const double w = 2 * M_PI * 7000.0 / 44100.0, cw = std::cos(w), alpha = std::sin(w) / (2 * 0.7071);
        const double a0 = 1 + alpha, b0 = (1 + cw) / 2 / a0, b1 = -(1 + cw) / a0, a1 = -2 * cw / a0,
                     a2 = (1 - alpha) / a0;
        double s[2][4] = {};
        for (std::int64_t i = 0; i < n; ++i) {
            double x = v[static_cast<std::size_t>(i * 2 + c)];
            total += x * x;
            for (auto& st : s) {
                const double y = b0 * x + b1 * st[0] + b0 * st[1] - a1 * st[2] - a2 * st[3];
                st[1] = st[0], st[0] = x, st[3] = st[2], st[2] = y;
                x = y;
            }
            high += x * x;
        }
    }
    EXPECT_LT(high / total, 0.002) << "energy above 7 kHz";

    // Every effect heard during a dig stands well above the music.
    for (const char* effect :
         {"pickaxe.mp3", "dolvek_break.mp3", "dolvek_ground.mp3", "get.mp3", "dolvek_critical.mp3"})
        EXPECT_GT(dB(loudest50ms(decodeAll(effect))) - dB(level), 6.0) << effect;
}

// The committed files are exactly what the sound maker writes.
TEST(ShippedSoundsTool, RegeneratingGivesTheSameBytes) {
    const fs::path tool = fs::path(DOLVEK_BINARY_DIR) / "tools" / "make_sounds";
    if (!fs::exists(tool)) GTEST_SKIP() << "make_sounds is not built";
    bool haveLame = false;
    if (const char* path = std::getenv("PATH")) {
        std::string p = path;
        for (std::size_t a = 0; a <= p.size();) {
            const std::size_t b = std::min(p.find(':', a), p.size());
            if (b > a && access((p.substr(a, b - a) + "/lame").c_str(), X_OK) == 0) haveLame = true;
            a = b + 1;
        }
    }
    if (!haveLame) GTEST_SKIP() << "lame is not installed";

    const fs::path out = fs::path(::testing::TempDir()) / ("dolvek_sounds_" + std::to_string(getpid()));
    fs::remove_all(out);
    fs::create_directories(out);
    std::string toolArg = tool.string(), outArg = out.string();
    char* argv[] = {toolArg.data(), outArg.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, toolArg.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    std::vector<std::string> made, committed;
    for (const auto& e : fs::directory_iterator(out)) made.push_back(e.path().filename().string());
    for (const auto& e : fs::directory_iterator(soundDir())) committed.push_back(e.path().filename().string());
    std::sort(made.begin(), made.end());
    std::sort(committed.begin(), committed.end());
    EXPECT_EQ(made, committed);
    EXPECT_EQ(made.size(), std::size(SHIPPED));
    for (const auto& name : made)
        EXPECT_TRUE(readBytes(out / name) == readBytes(soundDir() / name)) << name << " differs";
    fs::remove_all(out);
}
