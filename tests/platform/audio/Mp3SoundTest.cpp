#include "platform/audio/Mp3Sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "AudioTestData.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/RecordingSink.h"
#include "platform/audio/SoundChannel.h"

using namespace platform::audio;

namespace {

float peak(const std::vector<float>& v, std::int64_t from, std::int64_t to) {
    float m = 0;
    for (std::int64_t i = from * 2; i < to * 2 && i < static_cast<std::int64_t>(v.size()); ++i)
        m = std::max(m, std::fabs(v[static_cast<std::size_t>(i)]));
    return m;
}

struct FixtureCase {
    const char* file;
    std::int64_t frames;  // MP3 frames x 1152: the encoder's delay and padding are kept
};

class Mp3Fixtures : public ::testing::TestWithParam<FixtureCase> {};

}  // namespace

TEST_P(Mp3Fixtures, DecodesWholeFramesWithDelayAndPaddingKept) {
    const auto& c = GetParam();
    auto whole = Mp3Sound::fromMp3(readFixture(c.file));
    auto streamed = Mp3Sound::fromMp3(readFixture(c.file), 0);
    EXPECT_TRUE(whole->decodedWhole());
    EXPECT_FALSE(streamed->decodedWhole());
    EXPECT_EQ(whole->length(), c.frames);
    EXPECT_EQ(streamed->length(), c.frames);

    std::vector<float> all;
    EXPECT_EQ(whole->extract(all, c.frames + 10, 0), c.frames);
    ASSERT_EQ(all.size(), static_cast<std::size_t>(c.frames) * 2);

    // Any stretch, in any order, is the same frames as the whole decode, from either kind.
    const std::int64_t stretches[][2] = {{1368, 4096}, {0, 1}, {c.frames - 1208, 5000}, {777, 40960}, {5, 3}};
    for (auto [start, len] : stretches) {
        for (auto* s : {whole.get(), streamed.get()}) {
            std::vector<float> part{42.0f};  // extract appends
            const std::int64_t n = s->extract(part, len, start);
            EXPECT_EQ(n, std::min(len, c.frames - start)) << c.file << " at " << start;
            ASSERT_EQ(part.size(), 1 + static_cast<std::size_t>(n) * 2);
            // A seek restarts the synthesis filter: the same frames, to float rounding.
            EXPECT_TRUE(std::equal(part.begin() + 1, part.end(), all.begin() + start * 2, [](float a, float b) {
                return std::fabs(a - b) < 1e-5f;
            })) << start;
        }
    }
    std::vector<float> none;
    EXPECT_EQ(whole->extract(none, 10, c.frames), 0);
    EXPECT_EQ(streamed->extract(none, 10, -1), 0);
    EXPECT_TRUE(none.empty());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Mp3Fixtures,
                         ::testing::Values(FixtureCase{"tone1s.mp3", 40 * 1152},   // 44,100 samples
                                           FixtureCase{"blip.mp3", 5 * 1152},      // 4,410 samples
                                           FixtureCase{"chord2s.mp3", 78 * 1152},  // 88,200 stereo
                                           // 11,025 samples at 22,050 Hz, made 44,100 Hz
                                           FixtureCase{"low22k.mp3", 22 * 1152}));

// The sounds' trim cuts 1368 frames from the start, which is meant to take the encoder's delay
// (576 + 529 frames of near silence) and a little more. A decoder that dropped the delay itself
// would make that trim cut into the sound.
TEST(Mp3Sound, EncoderDelayIsStillAtTheStart) {
    auto s = Mp3Sound::fromMp3(readFixture("tone1s.mp3"));
    std::vector<float> v;
    s->extract(v, s->length(), 0);
    EXPECT_LT(peak(v, 0, 1000), 0.05f);
    EXPECT_GT(peak(v, 1200, 1368), 0.4f);  // the tone (amplitude 0.5) has begun before the cut
    EXPECT_GT(peak(v, 1368, 2000), 0.4f);
    // Mono input comes out on both channels.
    EXPECT_EQ(v[1500 * 2], v[1500 * 2 + 1]);
}

TEST(Mp3Sound, BadBytesAreRefused) {
    std::vector<std::vector<std::uint8_t>> bad = {
        {},
        std::vector<std::uint8_t>(5000, 0),
        std::vector<std::uint8_t>{'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0},
    };
    std::vector<std::uint8_t> noise(20000);
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<std::uint8_t>((i * 7919u) >> 3);
    bad.push_back(noise);
    for (auto& bytes : bad) EXPECT_THROW(Mp3Sound::fromMp3(bytes), std::runtime_error) << bytes.size();
}

TEST(Mp3Sound, TruncatedFileDecodesWhatIsThere) {
    auto bytes = readFixture("tone1s.mp3");
    bytes.resize(bytes.size() / 2);
    auto s = Mp3Sound::fromMp3(bytes);
    EXPECT_GT(s->length(), 10 * 1152);
    EXPECT_LT(s->length(), 30 * 1152);
}

TEST(Mp3Sound, PlayDirectlyLoopsFromItsStartAndStops) {
    ScopedAudioMixer mixer;
    auto s = Mp3Sound::fromMp3(readFixture("blip.mp3"));
    std::vector<float> once;
    s->extract(once, s->length(), 0);

    auto ch = s->play(0, 2, SoundTransform{0.5});
    int completes = 0;
    ch->addEventListener(SoundChannel::SOUND_COMPLETE, [&](platform::core::Event&) { ++completes; });
    mixer->advance(10 * 5760);
    EXPECT_EQ(mixer.recording().framesOf(ch->id()), 3 * 5760);
    auto played = mixer.recording().samplesOf(ch->id());
    ASSERT_EQ(played.size(), 3 * once.size());
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(
            std::equal(once.begin(), once.end(), played.begin() + k * static_cast<std::ptrdiff_t>(once.size())));
    ASSERT_EQ(mixer.recording().runsOf(ch->id()).size(), 1u);
    EXPECT_EQ(mixer.recording().runsOf(ch->id())[0].volume, 0.5);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(ch->playing());

    // Music: a long loop count, a fade by volume, stopped in the middle.
    auto music = s->play(0, 100000, SoundTransform{0.5});
    mixer->advance(20000);
    music->setSoundTransform(SoundTransform{0.1});
    mixer->advance(20000);
    music->stop();
    mixer->advance(20000);
    EXPECT_EQ(mixer.recording().framesOf(music->id()), 40000);
    auto runs = mixer.recording().runsOf(music->id());
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].frames, 20000);
    EXPECT_EQ(runs[1].volume, 0.1);
    EXPECT_EQ(mixer->activeCount(), 0u);
}

TEST(Mp3Sound, StartTimeAndFromFrames) {
    ScopedAudioMixer mixer;
    auto s = Mp3Sound::fromFrames(rampFrames(44100));
    EXPECT_EQ(s->length(), 44100);
    EXPECT_DOUBLE_EQ(s->lengthMs(), 1000);
    auto ch = s->play(500, 0);
    mixer->advance(44100);
    auto played = mixer.recording().samplesOf(ch->id());
    ASSERT_EQ(played.size(), 22050u * 2);
    EXPECT_EQ(played[0], 22050.0f / 1048576.0f);
    // Past the end, or not a number: nothing, or from the start.
    EXPECT_EQ(s->play(1e300, 3)->playing(), true);
    mixer->advance(4096);
    EXPECT_EQ(mixer->activeCount(), 0u);
    auto nan = s->play(std::nan(""), 0);
    mixer->advance(44100);
    EXPECT_EQ(mixer.recording().framesOf(nan->id()), 44100);
}
