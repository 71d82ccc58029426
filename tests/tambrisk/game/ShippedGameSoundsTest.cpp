// The shipped sound files, loaded by name through the game's cache and played as the game does.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/RecordingSink.h"
#include "platform/audio/SoundChannel.h"
#include "tambrisk/game/GameSound.h"
#include "tambrisk/game/GameSoundFactory.h"

using namespace tambrisk::game;
using platform::audio::ScopedAudioMixer;

TEST(ShippedGameSounds, EveryNameOfTheSoundSetPlaysItsWholeSoundOnce) {
    ScopedAudioMixer mixer;
    GameSound::setSoundLoader(GameSound::directoryLoader(std::filesystem::path(DOLVEK_SOURCE_DIR) / "assets"));
    struct Case {
        std::string_view name;
        bool notCut;  // the digging game's effects play untrimmed from memory
        std::int64_t played;
    };
    const Case cases[] = {
        {"sound/click.mp3", false, 2032},           {"sound/thanks.mp3", false, 45808},
        {"sound/jingle2.mp3", false, 152944},       {"sound/jingle5.mp3", false, 109168},
        {"sound/pickaxe.mp3", true, 9216},          {"sound/dolvek_break.mp3", true, 14976},
        {"sound/dolvek_ground.mp3", true, 8064},    {"sound/get.mp3", true, 26496},
        {"sound/dolvek_critical.mp3", true, 31104},
    };
    // Equal counts, together with the lookup of each name below, show that the table and the sound
    // set hold the same names.
    ASSERT_EQ(std::size(cases), GameSound::SOUND_SET.size());
    for (const auto& c : cases) {
        ASSERT_NE(std::find(GameSound::SOUND_SET.begin(), GameSound::SOUND_SET.end(), c.name),
                  GameSound::SOUND_SET.end());
        auto s = GameSoundFactory::add(std::string(c.name), c.notCut);
        ASSERT_TRUE(s->initialised()) << c.name;
        // Lengths are in sample frames and cover only the part between start and end position, not
        // the whole file.
        EXPECT_EQ(s->endPosition() - s->startPosition(), c.played) << c.name;
        s->playEx();
        // Runs 10000 frames past the end, so a sound that repeated or played on would show up as
        // extra frames.
        mixer->advance(c.played + 10000);
        const auto id = s->channel()->id();
        EXPECT_EQ(mixer.recording().framesOf(id), c.played) << c.name;
        EXPECT_FALSE(s->channel()->playing()) << c.name;

        // Heard, not clipped, and quiet at both ends of what plays: no click going in or out.
        const auto played = mixer.recording().samplesOf(id);
        // Two samples per frame, one for each channel.
        ASSERT_EQ(static_cast<std::int64_t>(played.size()), c.played * 2);
        float top = 0;
        for (float v : played) top = std::max(top, std::fabs(v));
        // The peak must lie between 0.3 and 0.95 of full scale.
        EXPECT_GT(top, 0.3f) << c.name;
        EXPECT_LT(top, 0.95f) << c.name;
        // Eight samples are four stereo frames at each end. The limit is stricter at the end, 0.01
        // against 0.05 at the start.
        for (std::size_t i = 0; i < 8; ++i) {
            EXPECT_LT(std::fabs(played[i]), 0.05f) << c.name << " starts with a step";
            EXPECT_LT(std::fabs(played[played.size() - 1 - i]), 0.01f) << c.name << " ends with a step";
        }
        // Removing each sound in its own round is what brings the factory back to length 0 after
        // the loop.
        GameSoundFactory::remove(s);
    }
    EXPECT_EQ(GameSoundFactory::length(), 0);
    // The loader is static and would otherwise stay in place for later tests.
    GameSound::setSoundLoader(nullptr);
}
