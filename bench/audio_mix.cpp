// Audio costs: mixing eight playing channels (the share of one core per second of sound) and
// decoding the application's nine sounds at load.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/Mp3Sound.h"
#include "platform/audio/SoundChannel.h"
#include "tambrisk/game/GameSound.h"
#include "tambrisk/game/GameSoundFactory.h"

using namespace platform::audio;
using namespace tambrisk::game;

namespace {

std::vector<std::uint8_t> fixture(const std::string& name) {
    std::ifstream in(std::string(DOLVEK_SOURCE_DIR) + "/tests/data/audio/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Effects are a second long, the jingles two seconds of stereo.
std::string fixtureFor(std::string_view name) {
    return name.find("jingle") != std::string_view::npos ? "chord2s.mp3" : "tone1s.mp3";
}

void useFixtures() {
    static std::map<std::string, std::vector<std::uint8_t>> bytes;
    if (bytes.empty())
        for (auto n : GameSound::SOUND_SET) bytes[std::string(n)] = fixture(fixtureFor(n));
    GameSound::setSoundLoader([](const std::string& name) { return Mp3Sound::fromMp3(bytes.at(name)); });
}

// The counter reads as the processor time that one second of sound costs.
void reportCoreShare(benchmark::State& state) {
    state.counters["cpu_per_sound_second"] = benchmark::Counter(
        1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

// Eight of the game's effects looping from their in-memory copies: feeding and mixing.
void BM_MixEightPreloadedChannels(benchmark::State& state) {
    useFixtures();
    ScopedAudioMixer scoped;
    scoped->setRecorder(nullptr);
    std::vector<std::shared_ptr<GameSound>> sounds;
    const char* names[] = {"sound/dolvek_break.mp3", "sound/dolvek_ground.mp3", "sound/get.mp3",
                           "sound/dolvek_critical.mp3", "sound/pickaxe.mp3"};
    for (int i = 0; i < 8; ++i) {
        auto s = std::make_shared<GameSound>();
        s->notCut = s->preloaded = true;
        s->loadEx(names[i % 5]);
        s->setVolume(0.5);
        s->playEx(0, -1);
        sounds.push_back(s);
    }
    for (auto _ : state) scoped->advance(44100);
    reportCoreShare(state);
    for (auto& s : sounds) s->finalize();
}
BENCHMARK(BM_MixEightPreloadedChannels)->Unit(benchmark::kMillisecond);

// Eight trimmed sounds streamed from their decoded source, request by request.
void BM_MixEightStreamedChannels(benchmark::State& state) {
    useFixtures();
    ScopedAudioMixer scoped;
    scoped->setRecorder(nullptr);
    std::vector<std::shared_ptr<GameSound>> sounds;
    for (int i = 0; i < 8; ++i) {
        auto s = std::make_shared<GameSound>();
        s->loadEx(std::string(GameSound::SOUND_SET[static_cast<std::size_t>(i)]));
        s->playEx(0, -1);
        sounds.push_back(s);
    }
    for (auto _ : state) scoped->advance(44100);
    reportCoreShare(state);
    for (auto& s : sounds) s->finalize();
}
BENCHMARK(BM_MixEightStreamedChannels)->Unit(benchmark::kMillisecond);

// The device thread's part alone: adding eight buffered channels into one device buffer.
void BM_MixBufferOnly(benchmark::State& state) {
    ScopedAudioMixer scoped;
    scoped->setRecorder(nullptr);
    std::vector<std::shared_ptr<SoundChannel>> channels;
    auto source = Mp3Sound::fromFrames(std::vector<float>(2 * 44100, 0.1f));
    for (int i = 0; i < 8; ++i) channels.push_back(source->play(0, 1000000, SoundTransform{0.5}));
    scoped->pump();
    std::vector<float> out(AudioMixer::MIX_CHUNK * 2);
    std::int64_t mixed = 0;
    for (auto _ : state) {
        scoped->mix(out.data(), AudioMixer::MIX_CHUNK);
        mixed += AudioMixer::MIX_CHUNK;
        if (mixed >= AudioMixer::LOOKAHEAD_FRAMES - AudioMixer::MIX_CHUNK) {
            state.PauseTiming();
            scoped->pump();
            mixed = 0;
            state.ResumeTiming();
        }
    }
    // One device buffer is 1024 frames, 23.2 ms of sound.
    state.counters["cpu_per_sound_second"] = benchmark::Counter(
        static_cast<double>(AudioMixer::MIX_CHUNK) / 44100.0,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    for (auto& c : channels) c->stop();
}
BENCHMARK(BM_MixBufferOnly);

// Music streamed from the MP3 (decoded on request), the digging game's case.
void BM_StreamMusic(benchmark::State& state) {
    ScopedAudioMixer scoped;
    scoped->setRecorder(nullptr);
    auto music = Mp3Sound::fromMp3(fixture("chord2s.mp3"), 0);
    auto ch = music->play(0, 100000, SoundTransform{0.5});
    for (auto _ : state) scoped->advance(44100);
    reportCoreShare(state);
    ch->stop();
}
BENCHMARK(BM_StreamMusic)->Unit(benchmark::kMillisecond);

// All nine sounds taken from the cache as the program does at start-up: the five effects of the
// digging game preloaded untrimmed, the others trimmed; each decoded from its MP3 bytes.
void BM_DecodeNineSoundsAtLoad(benchmark::State& state) {
    useFixtures();
    ScopedAudioMixer scoped;
    for (auto _ : state) {
        for (auto n : GameSound::SOUND_SET) {
            const std::string name(n);
            const bool effect = name.find("dolvek_") != std::string::npos || name == "sound/get.mp3" ||
                                name == "sound/pickaxe.mp3";
            GameSoundFactory::prepare(name, effect);
        }
        benchmark::DoNotOptimize(GameSoundFactory::length());
        state.PauseTiming();
        GameSoundFactory::clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DecodeNineSoundsAtLoad)->Unit(benchmark::kMillisecond);
