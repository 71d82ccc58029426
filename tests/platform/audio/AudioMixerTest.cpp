#include "platform/audio/AudioMixer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "AudioTestData.h"
#include "ExpectedErrors.h"
#include "platform/audio/AudioFormat.h"
#include "platform/audio/Mp3Sound.h"
#include "platform/audio/RecordingSink.h"
#include "platform/audio/SampleDataEvent.h"
#include "platform/audio/SampleDataSound.h"
#include "platform/audio/SoundChannel.h"
#include "platform/core/Clock.h"
#include "platform/core/ErrorBarrier.h"

using namespace platform::audio;
using platform::core::Event;

namespace {

// A fed sound that gives blocks of the listed lengths, each frame holding its own index.
struct BlockFeeder {
    std::shared_ptr<SampleDataSound> sound = std::make_shared<SampleDataSound>(4096);
    std::vector<std::int64_t> blocks;
    std::size_t requests = 0;
    std::vector<std::int64_t> positions;
    std::thread::id thread;

    explicit BlockFeeder(std::vector<std::int64_t> b) : blocks(std::move(b)) {
        sound->on<SampleDataEvent>(SampleDataEvent::SAMPLE_DATA, [this](SampleDataEvent& e) {
            thread = std::this_thread::get_id();
            positions.push_back(e.position);
            EXPECT_EQ(e.frames, 4096);
            const std::int64_t n = requests < blocks.size() ? blocks[requests] : 0;
            ++requests;
            auto ramp = rampFrames(e.position + n);
            e.data.insert(e.data.end(), ramp.begin() + e.position * 2, ramp.end());
        });
    }
};

}  // namespace

// A block that ends short of the block length is the last one, whatever its length.
TEST(AudioMixer, ShortBlockEndsPlayback) {
    struct Case {
        std::vector<std::int64_t> blocks;
        std::int64_t played;
        std::size_t requests;
    };
    const Case cases[] = {
        {{4096, 4096, 100, 4096}, 8292, 3},
        {{4096, 0, 4096}, 4096, 2},
        {{0}, 0, 1},
        {{4095, 4096}, 4095, 1},
        {{4096, 4096, 4096, 4096, 4096, 1}, 5 * 4096 + 1, 6},
    };
    for (const auto& c : cases) {
        ScopedAudioMixer mixer;
        BlockFeeder f(c.blocks);
        auto ch = f.sound->play();
        int completes = 0;
        ch->addEventListener(SoundChannel::SOUND_COMPLETE, [&](Event&) { ++completes; });
        mixer->advance(44100);
        EXPECT_EQ(mixer.recording().framesOf(ch->id()), c.played);
        EXPECT_EQ(f.requests, c.requests);
        EXPECT_EQ(completes, 1);
        EXPECT_FALSE(ch->playing());
        EXPECT_DOUBLE_EQ(ch->position(), framesToMs(static_cast<double>(c.played)));
        // Played in order, nothing lost or repeated between blocks.
        auto s = mixer.recording().samplesOf(ch->id());
        for (std::int64_t i = 0; i < c.played; ++i) ASSERT_EQ(s[static_cast<std::size_t>(i * 2)], i / 1048576.0f);
        for (std::size_t i = 0; i < f.positions.size(); ++i) {
            std::int64_t before = 0;
            for (std::size_t k = 0; k < i; ++k) before += c.blocks[k];
            EXPECT_EQ(f.positions[i], before);
        }
    }
}

TEST(AudioMixer, RequestsAreAnsweredAheadAndOnlyWhenNeeded) {
    ScopedAudioMixer mixer;
    BlockFeeder f(std::vector<std::int64_t>(100, 4096));
    auto ch = f.sound->play();
    EXPECT_EQ(f.requests, 0u);  // nothing is asked inside play()
    mixer->pump();
    EXPECT_EQ(f.requests, 2u);  // LOOKAHEAD_FRAMES ahead
    mixer->pump();
    EXPECT_EQ(f.requests, 2u);
    mixer->advance(4096);
    EXPECT_EQ(f.requests, 3u);
}

TEST(AudioMixer, VolumeChangesWhilePlayingAndMixAddsUp) {
    ScopedAudioMixer mixer;
    auto a = Mp3Sound::fromFrames(std::vector<float>(2 * 30000, 0.5f));
    auto b = Mp3Sound::fromFrames(std::vector<float>(2 * 30000, 0.25f));
    auto ca = a->play(0, 0, SoundTransform{1});
    auto cb = b->play(0, 0, SoundTransform{0.5});
    mixer->advance(10000);
    ca->setSoundTransform(SoundTransform{0.2});
    EXPECT_DOUBLE_EQ(ca->soundTransform().volume, 0.2);
    mixer->advance(10000);
    ca->setSoundTransform(SoundTransform{std::nan("")});
    cb->setSoundTransform(SoundTransform{8});
    mixer->advance(10000);

    auto runs = mixer.recording().runsOf(ca->id());
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].volume, 1);
    EXPECT_EQ(runs[0].frames, 10000);
    EXPECT_EQ(runs[1].volume, 0.2);
    EXPECT_EQ(runs[1].frames, 10000);
    const auto& out = mixer.recording().output();
    ASSERT_EQ(out.size(), 2u * 30000);
    EXPECT_FLOAT_EQ(out[2 * 5000], 0.5f + 0.125f);
    EXPECT_FLOAT_EQ(out[2 * 15000], 0.1f + 0.125f);
    EXPECT_FLOAT_EQ(out[2 * 25000], 1.0f);  // a NaN volume is silent; the sum is clipped
}

TEST(AudioMixer, StopEndsAtOnceWithoutCompletion) {
    ScopedAudioMixer mixer;
    BlockFeeder f(std::vector<std::int64_t>(100, 4096));
    auto ch = f.sound->play();
    int completes = 0;
    ch->addEventListener(SoundChannel::SOUND_COMPLETE, [&](Event&) { ++completes; });
    mixer->advance(5000);
    ch->stop();
    EXPECT_FALSE(ch->playing());
    mixer->advance(5000);
    EXPECT_EQ(mixer.recording().framesOf(ch->id()), 5000);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(mixer->activeCount(), 0u);
    ch->stop();  // twice is harmless
    f.sound->close();
}

// Channels opened after others ended (stopped with samples still queued, or played out) play
// their own samples only, from the first.
TEST(AudioMixer, ChannelsAfterEndedOnesPlayOnlyTheirOwnSamples) {
    ScopedAudioMixer mixer;
    auto loud = Mp3Sound::fromFrames(std::vector<float>(2 * 20000, 0.5f));
    auto quiet = Mp3Sound::fromFrames(std::vector<float>(2 * 3000, 0.25f));
    auto brief = Mp3Sound::fromFrames(std::vector<float>(2 * 1000, 0.75f));
    auto stopped = loud->play(0, 0, SoundTransform{1});
    auto complete = brief->play(0, 0, SoundTransform{1});
    mixer->advance(2000);
    stopped->stop();
    mixer->advance(1000);
    ASSERT_EQ(mixer->activeCount(), 0u);
    for (int round = 0; round < 3; ++round) {
        auto ch = quiet->play(0, 0, SoundTransform{1});
        mixer->advance(4000);
        EXPECT_EQ(mixer.recording().framesOf(ch->id()), 3000) << "round " << round;
        const auto s = mixer.recording().samplesOf(ch->id());
        EXPECT_EQ(std::count(s.begin(), s.end(), 0.25f), 2 * 3000) << "round " << round;
        EXPECT_FALSE(ch->playing());
    }
    EXPECT_EQ(mixer.recording().framesOf(stopped->id()), 2000);
    EXPECT_EQ(mixer.recording().framesOf(complete->id()), 1000);
    EXPECT_DOUBLE_EQ(stopped->position(), framesToMs(2000.0));
}

TEST(AudioMixer, FailingRequestEndsTheChannelOnly) {
    ScopedAudioMixer mixer;
    dolvek::test::expectCaughtErrors(1, "boom");
    platform::core::ErrorBarrier::resetCount();
    auto bad = std::make_shared<SampleDataSound>();
    bad->addEventListener(SampleDataEvent::SAMPLE_DATA, [](Event&) { throw std::runtime_error("boom"); });
    BlockFeeder good({4096, 10});
    auto cb = bad->play();
    auto cg = good.sound->play();
    mixer->advance(10000);
    EXPECT_EQ(mixer.recording().framesOf(cg->id()), 4106);
    EXPECT_FALSE(cb->playing());
    EXPECT_GE(platform::core::ErrorBarrier::caughtCount(), 1);
}

TEST(AudioMixer, SoundGoneEndsItsChannel) {
    ScopedAudioMixer mixer;
    auto f = std::make_unique<BlockFeeder>(std::vector<std::int64_t>(100, 4096));
    auto ch = f->sound->play();
    mixer->advance(1000);
    f.reset();
    mixer->advance(20000);
    EXPECT_FALSE(ch->playing());
    EXPECT_EQ(mixer.recording().framesOf(ch->id()), 3 * 4096);  // what was fed before it went
}

// A sound let go by its own listener during a request ends its channel with what that request gave.
TEST(AudioMixer, SoundLetGoInItsOwnRequestEndsItsChannel) {
    ScopedAudioMixer mixer;
    auto sound = std::make_shared<SampleDataSound>(4096);
    int requests = 0;
    sound->on<SampleDataEvent>(SampleDataEvent::SAMPLE_DATA, [&](SampleDataEvent& e) {
        ++requests;
        auto ramp = rampFrames(e.position + 4096);
        e.data.insert(e.data.end(), ramp.begin() + e.position * 2, ramp.end());
        if (requests == 2) sound.reset();
    });
    auto ch = sound->play();
    int completes = 0;
    ch->addEventListener(SoundChannel::SOUND_COMPLETE, [&](Event&) { ++completes; });
    mixer->advance(20000);
    EXPECT_EQ(requests, 2);
    EXPECT_EQ(mixer.recording().framesOf(ch->id()), 2 * 4096);
    EXPECT_EQ(completes, 1);
}

// Channels that ended hand their storage on: the next sounds play their own samples only.
TEST(AudioMixer, NextChannelsPlayOnlyTheirOwnSamples) {
    ScopedAudioMixer mixer;
    for (int round = 0; round < 3; ++round) {
        BlockFeeder a({4096, 4096, 300});
        BlockFeeder b({4096, 4096, 4096, 4096});
        auto ca = a.sound->play();
        auto cb = b.sound->play();
        mixer->advance(6000);
        cb->stop();  // stopped with samples still queued
        mixer->advance(10000);
        EXPECT_FALSE(ca->playing());
        EXPECT_EQ(mixer.recording().samplesOf(ca->id()), rampFrames(8492)) << round;
        const auto played = mixer.recording().samplesOf(cb->id());
        const auto ramp = rampFrames(6000);
        EXPECT_EQ(played, ramp) << round;
    }
}

namespace {
// The device of the named SDL audio driver; the driver the environment names is kept for the rest.
std::shared_ptr<AudioMixer> openDeviceOf(const char* driver) {
    const char* old = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", driver, 1);
    auto mixer = AudioMixer::openDevice();
    if (old) {
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    } else {
        unsetenv("SDL_AUDIODRIVER");
    }
    return mixer;
}
}  // namespace

// With no device the output is silent but keeps time with the clock: sounds end when they would.
TEST(AudioMixer, NoDeviceRunsSilentlyInStepWithTheClock) {
    platform::core::ScopedManualClock clock;
    auto mixer = openDeviceOf("no-such-driver");
    ASSERT_EQ(mixer->output(), AudioMixer::Output::Silent);
    auto recorder = std::make_shared<RecordingSink>();
    mixer->setRecorder(recorder);
    AudioMixer::install(mixer);

    auto s = Mp3Sound::fromMp3(readFixture("tone1s.mp3"));  // 46,080 frames: 1044.9 ms
    auto ch = s->play(0, 0, SoundTransform{0.3});
    int completes = 0;
    ch->addEventListener(SoundChannel::SOUND_COMPLETE, [&](Event&) { ++completes; });
    for (int i = 0; i < 62; ++i) {  // 62 frames of 16.667 ms = 1033 ms
        clock->advance(1000.0 / 60);
        mixer->pump();
    }
    EXPECT_TRUE(ch->playing());
    EXPECT_NEAR(ch->position(), 1033.3, 0.1);
    for (int i = 0; i < 2; ++i) {
        clock->advance(1000.0 / 60);
        mixer->pump();
    }
    EXPECT_FALSE(ch->playing());
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(recorder->framesOf(ch->id()), 46080);
    EXPECT_EQ(recorder->runsOf(ch->id())[0].volume, 0.3);
    AudioMixer::install(nullptr);
}

// The test environment's dummy driver: a real device thread mixes; requests stay on this thread.
TEST(AudioMixer, DeviceThreadOnlyMixes) {
    auto mixer = AudioMixer::openDevice();
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    if (driver && std::string(driver) == "dummy") {
        EXPECT_EQ(mixer->output(), AudioMixer::Output::Device);
    }
    AudioMixer::install(mixer);
    BlockFeeder f({4096, 4096, 2000});
    auto ch = f.sound->play();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (ch->playing() && std::chrono::steady_clock::now() < until) {
        mixer->pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(ch->playing());
    EXPECT_EQ(f.thread, std::this_thread::get_id());
    EXPECT_NEAR(ch->position(), framesToMs(10192), 0.01);
    AudioMixer::install(nullptr);
}

// The end of the process closes the device and shuts SDL's audio down though the device's mixer
// is still held; a sound asked for after that plays on the silent output.
TEST(AudioMixer, EndDeviceClosesItWhoeverHoldsTheMixer) {
    auto mixer = openDeviceOf("dummy");
    ASSERT_EQ(mixer->output(), AudioMixer::Output::Device);
    AudioMixer::install(mixer);
    AudioMixer::endDevice();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    EXPECT_EQ(AudioMixer::current()->output(), AudioMixer::Output::Silent);
    AudioMixer::install(nullptr);
}

// A device's thread mixes while the main thread feeds, opens, stops, turns the volume and reads the
// position, with no order between them but the mixer's lock (built with ThreadSanitizer, an access
// outside it on either side is a reported race). What was played still adds up.
TEST(AudioMixer, MainThreadWorksWhileADeviceThreadMixes) {
    ScopedAudioMixer mixer;
    auto sound = Mp3Sound::fromFrames(std::vector<float>(2 * 4096, 0.5f));
    std::atomic<bool> done{false};
    std::atomic<int> mixes{0};  // relaxed: no order between the threads but the lock's
    std::thread device([&] {
        std::vector<float> out(2 * 256);
        while (!done.load(std::memory_order_relaxed)) {
            mixer->mix(out.data(), 256);
            mixes.fetch_add(1, std::memory_order_relaxed);
            std::this_thread::yield();
        }
    });
    const double volumes[] = {0.5, 0.25};
    std::vector<std::shared_ptr<SoundChannel>> channels{sound->play(0, 1000, SoundTransform{1})};
    for (int i = 0; i < 300 || mixes.load(std::memory_order_relaxed) < 400; ++i) {
        mixer->pump();
        auto& ch = channels.back();
        ch->setSoundTransform(SoundTransform{volumes[i % 2]});
        (void)ch->position();
        // A channel stopped and another opened every hundred mixes.
        if (mixes.load(std::memory_order_relaxed) >= 100 * static_cast<int>(channels.size())) {
            ch->stop();
            channels.push_back(sound->play(0, 1000, SoundTransform{1}));
        }
    }
    done = true;
    device.join();
    std::int64_t played = 0;
    for (const auto& ch : channels) {
        const std::int64_t frames = mixer.recording().framesOf(ch->id());
        played += frames;
        EXPECT_DOUBLE_EQ(ch->position(), framesToMs(static_cast<double>(frames)));
        for (const auto& run : mixer.recording().runsOf(ch->id()))
            EXPECT_TRUE(run.volume == 1 || run.volume == 0.5 || run.volume == 0.25) << run.volume;
    }
    EXPECT_GT(played, 0);
}
