/*
 * Plays the game's music, loading the sound on first use and keeping it for later games. A
 * non-null channel marks a slot as playing, _curBGM holds the requested track, and _BGMsave
 * carries it from app deactivation to the next activation.
 */
#include "tambrisk/game/puzzle/ComDolvekPuzzle.h"

#include <exception>
#include <stdexcept>

#include "platform/system/Files.h"
#include "platform/system/Paths.h"
#include "platform/audio/Mp3Sound.h"
#include "platform/audio/SoundChannel.h"
#include "tambrisk/game/GameScreen.h"

namespace tambrisk::game::puzzle {

std::shared_ptr<platform::audio::Mp3Sound> ComDolvekPuzzle::readMusic() {
    constexpr std::size_t MAX_MUSIC_FILE = 16u * 1024 * 1024;
    const auto path = platform::system::Paths::dataDir() / "sound/bgm17.mp3";
    auto bytes = platform::system::Files::readBytes(path, MAX_MUSIC_FILE);
    if (!bytes) throw std::runtime_error(path.string() + ": cannot be read");
    try {
        // Longer than an effect: decoded as it plays.
        return platform::audio::Mp3Sound::fromMp3(std::move(*bytes));
    } catch (const std::exception&) {
        throw std::runtime_error(path.string() + ": is not an MP3 sound");
    }
}

void ComDolvekPuzzle::prepareBGM(std::int32_t n) {
    // Only BGM_GAME has a file. After a failed load the slot stays null, so the next playBGM()
    // tries again.
    if (n != BGM_GAME || !GameScreen::BGM_ON || _BGMs[0]) return;
    try {
        _BGMs[0] = readMusic();
    } catch (const std::exception&) {
        // Damaged since the start-up checked it: the game runs silent.
    }
}

void ComDolvekPuzzle::playBGM(std::int32_t n) {
    if (n < 0 || n >= static_cast<std::int32_t>(_BGMs.size())) return;
    if (GameScreen::BGM_ON) {
        prepareBGM(n);
        auto& channel = _BGMchannels[static_cast<std::size_t>(n)];
        const auto& sound = _BGMs[static_cast<std::size_t>(n)];
        // A channel that already exists is left running, so repeated calls do not layer the music.
        if (!channel && sound) channel = sound->play(0, 100000, platform::audio::SoundTransform{GameScreen::volume()});
    } else {
        stopBGM(n);
    }
    // Set after stopBGM(), which resets it. The request is thus remembered even with music off or
    // unreadable.
    _curBGM = n;
}

void ComDolvekPuzzle::stopBGM(std::int32_t n) {
    // Reset before the range check, so even an out-of-range n clears it.
    _curBGM = BGM_NONE;
    if (n < 0 || n >= static_cast<std::int32_t>(_BGMchannels.size())) return;
    auto& channel = _BGMchannels[static_cast<std::size_t>(n)];
    if (channel) channel->stop();
    channel.reset();
}

void ComDolvekPuzzle::onAppDeactive() {
    if (_curBGM == BGM_NONE) return;
    // Saved before stopBGM() clears it. A second deactivation returns above and keeps the saved
    // track.
    _BGMsave = _curBGM;
    stopBGM(_curBGM);
}

void ComDolvekPuzzle::onAppActive() {
    if (_BGMsave == BGM_NONE) return;
    playBGM(_BGMsave);
    _BGMsave = BGM_NONE;
}

}  // namespace tambrisk::game::puzzle
