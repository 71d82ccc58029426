/*
 * Plays sounds through a mixer that the test advances by hand and that records what each channel
 * receives, so the output can be compared with the source frame by frame. Most tests put generated
 * frames in a map under a sound name, load them through GameSound or the reference-counted
 * GameSoundFactory, play, advance and read the recording. A sound normally loses 1368 frames at
 * the front and 1208 at the end, 2576 in all, unless it is marked not cut. The loader and the
 * cache are static, so both are reset after each test.
 */
#include "tambrisk/game/GameSound.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "platform/system/Paths.h"
#include "platform/audio/AudioFormat.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioTestData.h"
#include "platform/audio/Mp3Sound.h"
#include "platform/audio/RecordingSink.h"
#include "platform/audio/SampleDataEvent.h"
#include "platform/audio/SoundChannel.h"
#include "tambrisk/game/GameSoundFactory.h"

using namespace tambrisk::game;
using platform::audio::Mp3Sound;
using platform::audio::SampleDataEvent;
using platform::audio::ScopedAudioMixer;

namespace {

class GameSoundTest : public ::testing::Test {
protected:
    ScopedAudioMixer mixer;
    std::map<std::string, std::vector<float>> frames;  // decoded sounds by name
    int loads = 0;

    void SetUp() override {
        // The loader captures the fixture, so it has to be removed before the fixture goes away. A
        // name without frames gives null, and the counter shows how often data was really
        // requested.
        GameSound::setSoundLoader([this](const std::string& name) -> std::shared_ptr<Mp3Sound> {
            ++loads;
            auto it = frames.find(name);
            return it == frames.end() ? nullptr : Mp3Sound::fromFrames(it->second);
        });
    }
    void TearDown() override {
        // Runs while the mixer member still exists, since releasing a cached sound also stops its
        // channel.
        GameSoundFactory::clear();
        GameSound::setSoundLoader(nullptr);
    }

    // Frames of each block the sound hands its channel, in order.
    static std::shared_ptr<std::vector<std::int64_t>> watchBlocks(GameSound& s) {
        auto blocks = std::make_shared<std::vector<std::int64_t>>();
        // The block size is right only once the sound has filled the event's data. Samples are
        // interleaved in pairs, so half the number of floats is the number of frames.
        s.on<SampleDataEvent>(
            SampleDataEvent::SAMPLE_DATA,
            [blocks](SampleDataEvent& e) { blocks->push_back(static_cast<std::int64_t>(e.data.size() / 2)); }, -1);
        return blocks;
    }
    // Reads the sound's current channel, so a play must have opened one first. After a second play
    // it covers the new channel alone.
    std::vector<float> playedBy(const GameSound& s) { return mixer.recording().samplesOf(s.channel()->id()); }
    std::int64_t framesBy(const GameSound& s) { return mixer.recording().framesOf(s.channel()->id()); }
};

// Cuts out the frames from "from" up to but not including "to". Each frame holds two floats, hence
// the doubled offsets.
std::vector<float> stretch(const std::vector<float>& v, std::int64_t from, std::int64_t to) {
    return {v.begin() + from * 2, v.begin() + to * 2};
}

}  // namespace

// The kept part of 44,100 frames runs from 1368 to 42,892, which is 41,524 frames; a sound marked
// not cut keeps everything. Preloading changes where the samples are read from, never which ones
// are heard.
TEST_F(GameSoundTest, KeptPartIsTrimmedUnlessNotCut) {
    struct Case {
        std::int64_t total;
        bool notCut;
        bool preloaded;
        std::int64_t start, end;
    };
    const Case cases[] = {
        {44100, false, false, 1368, 44100 - 1208},  // plays 41,524
        {44100, false, true, 1368, 44100 - 1208},  {44100, true, true, 0, 44100}, {44100, true, false, 0, 44100},
        {40960, false, false, 1368, 40960 - 1208},  // exactly one measuring chunk
        {100000, true, true, 0, 100000},
    };
    for (const auto& c : cases) {
        frames["sound/click.mp3"] = rampFrames(c.total);
        auto s = std::make_shared<GameSound>();
        s->notCut = c.notCut;
        s->preloaded = c.preloaded;
        s->loadEx("sound/click.mp3");
        EXPECT_EQ(s->startPosition(), c.start);
        EXPECT_EQ(s->endPosition(), c.end);
        // A preloaded sound holds a copy of its kept part at 8 bytes a frame, two 4-byte floats:
        // 41,524 frames take 332,192 bytes. A streamed one holds no bytes.
        EXPECT_EQ(s->bytesLength(), c.preloaded ? static_cast<std::size_t>(c.end - c.start) * 8 : 0u);
        s->playEx();
        // Runs well past the end, so frames played beyond the kept part would show up in the
        // count.
        mixer->advance(c.total + 10000);
        EXPECT_EQ(framesBy(*s), c.end - c.start) << c.total << " notCut " << c.notCut;
        EXPECT_EQ(playedBy(*s), stretch(frames["sound/click.mp3"], c.start, c.end));
        EXPECT_FALSE(s->channel()->playing());
        // These sounds are made directly and are not in the cache, so clearing the cache would not
        // release them.
        s->finalize();
    }
}

// A real encoded file: its decoded length keeps the encoder's delay and padding (40 frames of
// 1152 for a second of sound), so the trim takes those off, not the sound.
TEST_F(GameSoundTest, TrimsAnEncodedFile) {
    // Both names below get the same file, so the two sounds differ just in the cut.
    GameSound::setSoundLoader([](const std::string&) { return Mp3Sound::fromMp3(readFixture("tone1s.mp3")); });
    std::vector<float> decoded;
    Mp3Sound::fromMp3(readFixture("tone1s.mp3"))->extract(decoded, 46080, 0);

    auto trimmed = GameSoundFactory::add("sound/jingle2.mp3");
    auto whole = GameSoundFactory::add("sound/pickaxe.mp3", true);
    // Both play at the same time. The recording is kept per channel, so neither disturbs the
    // other's count.
    trimmed->playEx();
    whole->playEx();
    mixer->advance(50000);
    EXPECT_EQ(framesBy(*trimmed), 46080 - 2576);
    EXPECT_EQ(framesBy(*whole), 46080);
    EXPECT_EQ(playedBy(*trimmed), stretch(decoded, 1368, 46080 - 1208));
}

// Checks both the samples and the way they are divided into blocks of at most 4096 frames. A pass
// that ends inside a block is followed in that same block by the start of the next pass, so there
// is no gap at the seam.
TEST_F(GameSoundTest, LoopsAreSeamlessBlockByBlock) {
    struct Case {
        std::int64_t total;
        bool notCut;  // and preloaded: played from the in-memory copy
        int loops;
        std::vector<std::int64_t> blocks;  // frames; the in-memory copy's blocks are 8 bytes a frame
    };
    // The loop count is the number of extra passes. 5000 kept frames with count 2 make 15,000
    // frames: three full blocks of 4096 and one of 2712. A block that is not full ends the sound,
    // which is why 8192 frames need a third, empty one.
    const Case cases[] = {
        // 5000 kept frames streamed, loop count 2
        {5000 + 2576, false, 2, {4096, 4096, 4096, 2712}},
        // a 40,000-byte copy, loop count 1: 32,768, 7,232 + 25,536, then 14,464 bytes
        {5000, true, 1, {4096, 4096, 1808}},
        {5000 + 2576, false, 0, {4096, 904}},
        {5000, true, 0, {4096, 904}},
        // a block that comes out exactly full is not the last: the next request finds nothing
        {8192 + 2576, false, 0, {4096, 4096, 0}},
        {8192, true, 0, {4096, 4096, 0}},
        {1000, true, 9, {4096, 4096, 1808}},  // many passes inside one block
    };
    for (const auto& c : cases) {
        frames["sound/get.mp3"] = rampFrames(c.total);
        auto s = GameSoundFactory::add("sound/get.mp3", c.notCut);
        // The listener must be in place before the play starts, or the first block could be
        // missed.
        auto blocks = watchBlocks(*s);
        s->playEx(0, c.loops);
        mixer->advance(100000);
        EXPECT_EQ(*blocks, c.blocks) << c.total << " loops " << c.loops;
        const std::int64_t start = c.notCut ? 0 : 1368, end = c.notCut ? c.total : c.total - 1208;
        std::vector<float> expected;
        // One pass more than the loop count, joined without silence between them.
        for (int k = 0; k <= c.loops; ++k) {
            auto once = stretch(frames["sound/get.mp3"], start, end);
            expected.insert(expected.end(), once.begin(), once.end());
        }
        EXPECT_EQ(playedBy(*s), expected);
        EXPECT_FALSE(s->channel()->playing());
        // The next case uses the same name. Were the entry left in the cache, add would return
        // this sound with its old data and flag.
        GameSoundFactory::remove(s);
    }
}

TEST_F(GameSoundTest, EndlessLoopPlaysUntilStopped) {
    for (bool notCut : {false, true}) {
        frames["sound/thanks.mp3"] = rampFrames(6000);
        auto s = GameSoundFactory::add("sound/thanks.mp3", notCut);
        // A loop count of -1 repeats without end. Ten seconds are 441,000 frames, far more than
        // one pass of 6000 or of the 3424 left after the cut.
        s->playEx(0, -1);
        mixer->advance(10 * 44100);
        EXPECT_TRUE(s->channel()->playing());
        EXPECT_EQ(framesBy(*s), 10 * 44100);
        EXPECT_EQ(s->loopCount(), -1);
        s->stopEx();
        EXPECT_FALSE(s->playing);
        EXPECT_FALSE(s->channel()->playing());
        // Another second after the stop must add no frames to the recording.
        mixer->advance(44100);
        EXPECT_EQ(framesBy(*s), 10 * 44100);
        GameSoundFactory::remove(s);
    }
}

// A kept part that is empty (a sound shorter than the two cuts) plays nothing, even looped.
TEST_F(GameSoundTest, EmptyKeptPartEndsAtOnce) {
    // The cuts cross here: the start is 1368 and the end is 2000 - 1208 = 792.
    frames["sound/click.mp3"] = rampFrames(2000);
    auto s = GameSoundFactory::add("sound/click.mp3");
    EXPECT_LT(s->endPosition(), s->startPosition());
    // Endless looping is the hard case: repeating a part without frames would never fill a block,
    // so the sound has to end instead of searching for data forever.
    s->playEx(0, -1);
    mixer->advance(44100);
    EXPECT_EQ(framesBy(*s), 0);
    EXPECT_FALSE(s->channel()->playing());
}

TEST_F(GameSoundTest, PlayBeforeInitialisationStartsWhenItEnds) {
    frames["sound/click.mp3"] = rampFrames(10000);
    auto s = std::make_shared<GameSound>();
    s->setVolume(0.4);
    // With nothing loaded, no channel can be opened. The request is remembered with its loop count
    // and volume, and loadEx carries it out.
    s->playEx(0, 1);
    EXPECT_TRUE(s->playing);
    EXPECT_EQ(s->channel(), nullptr);
    int loaded = 0;
    s->addEventListener(GameSound::LOADED, [&](platform::core::Event& e) {
        ++loaded;
        EXPECT_EQ(e.target(), s.get());
        EXPECT_NE(s->channel(), nullptr);  // opened before "loaded" goes out
    });
    s->loadEx("sound/click.mp3");
    EXPECT_EQ(loaded, 1);  // sent inside loadEx
    mixer->advance(44100);
    // The remembered loop count of 1 gives two passes of 7424 frames.
    EXPECT_EQ(framesBy(*s), 2 * (10000 - 2576));
    // A single run means the volume of 0.4 applied from the first frame, with no opening stretch
    // at another level.
    auto runs = mixer.recording().runsOf(s->channel()->id());
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].volume, 0.4);
    s->finalize();
}

// The recording starts a new run whenever the volume changes. The three run lengths therefore show
// that each change acts exactly where the mixer stood and that no frame is lost: 10,240 + 10,240 +
// 21,044 = 41,524.
TEST_F(GameSoundTest, VolumeChangesWhilePlaying) {
    frames["sound/jingle5.mp3"] = rampFrames(44100);
    auto s = GameSoundFactory::add("sound/jingle5.mp3");
    s->setVolume(0.5);
    s->playEx();
    mixer->advance(10240);
    s->setVolume(0.125);
    EXPECT_EQ(s->volume(), 0.125);
    mixer->advance(10240);
    s->setVolume(1);
    mixer->advance(44100);
    auto runs = mixer.recording().runsOf(s->channel()->id());
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].volume, 0.5);
    EXPECT_EQ(runs[0].frames, 10240);
    EXPECT_EQ(runs[1].volume, 0.125);
    EXPECT_EQ(runs[1].frames, 10240);
    EXPECT_EQ(runs[2].frames, 44100 - 2576 - 20480);
}

// Only the newest channel is fed: playing again restarts the sound rather than mixing two
// channels that draw from one read position.
TEST_F(GameSoundTest, PlayingAgainRestartsOnANewChannel) {
    frames["sound/click.mp3"] = rampFrames(20000);
    auto s = GameSoundFactory::add("sound/click.mp3");
    s->playEx();
    mixer->advance(3000);
    // Kept because the sound returns just its newest channel after the second play, and the old
    // one must still be checked.
    auto first = s->channel();
    s->playEx();
    EXPECT_NE(s->channel(), first);
    EXPECT_FALSE(first->playing());
    mixer->advance(44100);
    EXPECT_EQ(mixer.recording().framesOf(first->id()), 3000);
    // The second play begins at frame 1368 again, not 3000 frames further on where the first one
    // was interrupted.
    EXPECT_EQ(playedBy(*s), stretch(frames["sound/click.mp3"], 1368, 20000 - 1208));
}

TEST_F(GameSoundTest, CacheCountsReferencesByName) {
    for (const auto& n : GameSound::SOUND_SET) frames[std::string(n)] = rampFrames(6000);

    auto a = GameSoundFactory::add("sound/click.mp3");
    EXPECT_EQ(a->refCount, 1);
    EXPECT_EQ(GameSoundFactory::loadingCount(), 0);
    EXPECT_TRUE(a->initialised());
    // The flag counts only when the entry is created. A later add with another flag shares the
    // sound as it is and merely raises its count.
    auto b = GameSoundFactory::add("sound/click.mp3", true);  // another flag: unchanged
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->refCount, 2);
    EXPECT_FALSE(a->notCut);
    EXPECT_FALSE(a->preloaded);
    EXPECT_EQ(loads, 1);

    // Unlike add, prepare takes no further reference on a sound that is already cached. For a new
    // name it creates the entry with a count of one.
    GameSoundFactory::prepare("sound/click.mp3", true);
    EXPECT_EQ(a->refCount, 2);
    GameSoundFactory::prepare("sound/dolvek_break.mp3", true);
    auto prepared = GameSoundFactory::find("sound/dolvek_break.mp3");
    ASSERT_NE(prepared, nullptr);
    EXPECT_EQ(prepared->refCount, 1);
    EXPECT_TRUE(prepared->notCut);
    EXPECT_TRUE(prepared->preloaded);
    EXPECT_EQ(prepared->bytesLength(), 6000u * 8);
    EXPECT_EQ(GameSoundFactory::length(), 2);
    EXPECT_EQ(GameSoundFactory::find("sound/get.mp3"), nullptr);

    a->playEx(0, -1);
    mixer->advance(5000);
    // One reference is left, so the sound must go on playing for its other holder.
    GameSoundFactory::remove(a);
    EXPECT_EQ(a->refCount, 1);
    EXPECT_TRUE(a->channel()->playing());
    // Fetched before the last remove, because the released sound gives up its channel.
    auto channel = a->channel();
    GameSoundFactory::remove(a);  // the last reference
    EXPECT_FALSE(channel->playing());
    EXPECT_EQ(a->channel(), nullptr);
    EXPECT_EQ(GameSoundFactory::find("sound/click.mp3"), nullptr);
    EXPECT_EQ(GameSoundFactory::length(), 1);

    auto again = GameSoundFactory::add("sound/click.mp3");
    // The test still holds the old object, so the different pointer proves that a new sound was
    // made.
    EXPECT_NE(again, a);
    EXPECT_EQ(again->refCount, 1);
    // One load for the first click, one for the prepared sound and one for the second click; the
    // shared add loaded nothing.
    EXPECT_EQ(loads, 3);
    EXPECT_EQ(GameSoundFactory::loadingCount(), 0);
    EXPECT_THROW(GameSoundFactory::remove(nullptr), std::invalid_argument);

    GameSoundFactory::clear();
    EXPECT_EQ(GameSoundFactory::length(), 0);
    EXPECT_FALSE(again->initialised() && again->channel());
}

// The name must match the sound set exactly, including case and path. The load counter stays at
// zero although frames exist for the first name, so the check comes before the loader is asked.
TEST_F(GameSoundTest, NamesOutsideTheSoundSetCannotLoad) {
    frames["sound/timeleft.mp3"] = rampFrames(6000);  // even when data exists
    for (const std::string name :
         {"sound/timeleft.mp3", "sound/bgm1.mp3", "sound/bgm28.mp3", "", "sound/CLICK.mp3", "../sound/click.mp3"}) {
        try {
            GameSoundFactory::add(name);
            ADD_FAILURE() << name;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "cannot load " + name);
        }
        // The entry stays, uninitialised, with one reference; the count is not raised.
        auto s = GameSoundFactory::find(name);
        ASSERT_NE(s, nullptr) << name;
        EXPECT_EQ(s->refCount, 1);
        EXPECT_FALSE(s->initialised());
        EXPECT_EQ(GameSoundFactory::loadingCount(), 0);
        // A later add finds it without error; playing it does nothing.
        auto again = GameSoundFactory::add(name);
        EXPECT_EQ(again, s);
        EXPECT_EQ(s->refCount, 2);
        s->playEx();
        EXPECT_EQ(s->channel(), nullptr);
    }
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(mixer->activeCount(), 0u);
}

// The application's own files, read from its data directory: a missing or damaged file, or one
// longer than any effect, fails naming the file and the reason. Decoded ahead on threads of their
// own, the sounds and the failures are the same.
TEST_F(GameSoundTest, LoadsFilesFromTheDataDirectory) {
    const auto dir = std::filesystem::path(DOLVEK_BINARY_DIR) / "gamesound-data";
    // An earlier run that was cut short may have left files behind, and the missing sound must
    // really be missing.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "sound");
    const std::string blip = std::string(DOLVEK_SOURCE_DIR) + "/tests/data/audio/blip.mp3";
    std::filesystem::copy_file(blip, dir / "sound/click.mp3");
    std::ofstream(dir / "sound/pickaxe.mp3") << "not an mp3 at all, just text";
    {
        // 31 s of blips, one after another.
        std::ifstream in(blip, std::ios::binary);
        const std::string one((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream out(dir / "sound/thanks.mp3", std::ios::binary);
        // One blip is 5 x 1152 = 5760 frames. The division gives 237 and the added one makes 238
        // copies, or 1,370,880 frames: a little over 31 s, past the limit of 30 s.
        for (int i = 0; i < 31 * 44100 / (5 * 1152) + 1; ++i) out << one;
    }
    platform::system::Paths::setDataDir(dir);
    GameSound::setSoundLoader(nullptr);  // the default: the application's data directory

    std::vector<float> played[2];
    for (const bool preloaded : {false, true}) {
        SCOPED_TRACE(preloaded ? "preloaded" : "in place");
        // Comes after the data directory and the default loader are set, since decoding ahead has
        // to read the same files as loading in place.
        if (preloaded) GameSound::preloadSoundSet();
        auto click = GameSoundFactory::add("sound/click.mp3", true);
        EXPECT_EQ(click->endPosition(), 5 * 1152);
        click->playEx();
        mixer->advance(10000);
        EXPECT_EQ(framesBy(*click), 5 * 1152);
        // The flag serves as the index: 0 for the sound loaded in place, 1 for the one decoded
        // ahead.
        played[preloaded] = playedBy(*click);
        const struct {
            std::string name, reason;
        } bad[] = {{"sound/pickaxe.mp3", "is not an MP3 sound"},
                   {"sound/get.mp3", "cannot be read"},
                   {"sound/thanks.mp3", "lasts longer than 30 s"}};
        for (const auto& [name, reason] : bad) {
            try {
                GameSoundFactory::add(name);
                ADD_FAILURE() << name;
            } catch (const std::runtime_error& e) {
                // Here the message holds the full path and the reason, while a name outside the
                // sound set gives a plain "cannot load".
                EXPECT_EQ(std::string(e.what()), (dir / name).string() + ": " + reason);
            }
        }
        // Failed sounds stay cached as well. Without this the second round would find them and no
        // error would be thrown.
        GameSoundFactory::clear();
    }
    EXPECT_EQ(played[1], played[0]);
    EXPECT_FALSE(played[0].empty());
    platform::system::Paths::setDataDir({});
    std::filesystem::remove_all(dir);
}

TEST_F(GameSoundTest, FinalizeReleasesAndLoadExStartsOver) {
    frames["sound/click.mp3"] = rampFrames(8000);
    frames["sound/get.mp3"] = rampFrames(9000);
    auto s = std::make_shared<GameSound>();
    s->loadEx("sound/click.mp3");
    s->playEx(0, -1);
    mixer->advance(2000);
    auto ch = s->channel();
    // Loading over a playing sound ends the old channel but not the request to play, so a new
    // channel opens for the new data.
    s->loadEx("sound/get.mp3");  // releases what it held first
    EXPECT_FALSE(ch->playing());
    EXPECT_EQ(s->filename, "sound/get.mp3");
    EXPECT_EQ(s->endPosition(), 9000 - 1208);
    // The play that was asked for and not stopped goes on with the new sound, still looping.
    ASSERT_NE(s->channel(), ch);
    mixer->advance(20000);
    // The kept part is 6424 frames, so reaching 20,000 proves that the endless loop carried over.
    EXPECT_EQ(framesBy(*s), 20000);
    EXPECT_EQ(playedBy(*s)[0], frames["sound/get.mp3"][1368 * 2]);
    // The stop withdraws the remembered request. The play after it uses the default loop count and
    // gives a single pass.
    s->stopEx();
    s->playEx();
    mixer->advance(20000);
    EXPECT_EQ(framesBy(*s), 9000 - 2576);
    s->finalize();
    // Releasing twice must be harmless, and no channel may stay active in the mixer afterwards.
    s->finalize();
    EXPECT_EQ(mixer->activeCount(), 0u);
}
