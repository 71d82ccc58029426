/*
 * Plays one effect of a fixed set by handing decoded MP3 samples to a sound channel block by
 * block. loadEx() obtains the source and initialise() measures it and sets the range to play;
 * playEx() opens a channel, whose sample events onSampleData() answers, loops included. playEx()
 * may come before the load: the playing flag then makes initialise() open the channel. The loader
 * and the preloaded sounds are shared by all instances.
 */
#include "tambrisk/game/GameSound.h"

#include <algorithm>
#include <stdexcept>

#include "platform/system/Files.h"
#include "platform/system/Paths.h"
#include "platform/audio/AudioFormat.h"
#include "platform/audio/Mp3Sound.h"
#include "platform/audio/SampleDataEvent.h"
#include "platform/audio/SoundChannel.h"
#include "platform/core/Preload.h"

namespace tambrisk::game {

using platform::audio::Mp3Sound;
using platform::audio::SampleDataEvent;

// Doubles as the list of permitted names: loadEx() refuses a name that is not here, even if a
// custom loader could supply it.
const std::array<std::string_view, 9> GameSound::SOUND_SET = {
    "sound/click.mp3",         "sound/pickaxe.mp3", "sound/thanks.mp3",
    "sound/jingle2.mp3",       "sound/jingle5.mp3", "sound/dolvek_break.mp3",
    "sound/dolvek_ground.mp3", "sound/get.mp3",     "sound/dolvek_critical.mp3",
};

namespace {

// The application's data directory, looked up at each load.
std::shared_ptr<Mp3Sound> fromDataDir(const std::string& fileName) {
    return GameSound::directoryLoader(platform::system::Paths::dataDir())(fileName);
}

GameSound::SoundLoader& loader() {
    // Created on first use, so the loader can be replaced or called without depending on the order
    // of static initialisation.
    static GameSound::SoundLoader l = fromDataDir;
    return l;
}

// The application's sound files are a few hundred kilobytes; anything far larger is not one.
constexpr std::size_t MAX_SOUND_FILE = 32u * 1024 * 1024;

// No effect lasts nearly as long: a longer one is refused before it is decoded into memory.
constexpr std::int64_t MAX_EFFECT_FRAMES = 30LL * platform::audio::SAMPLE_RATE;

std::shared_ptr<Mp3Sound> readSound(const std::filesystem::path& path) {
    auto bytes = platform::system::Files::readBytes(path, MAX_SOUND_FILE);
    if (!bytes) throw std::runtime_error(path.string() + ": cannot be read");
    std::shared_ptr<Mp3Sound> sound;
    try {
        sound = Mp3Sound::fromMp3(std::move(*bytes));
    } catch (const std::exception&) {
        // Replaces the decoder's own message with one that names the file.
        throw std::runtime_error(path.string() + ": is not an MP3 sound");
    }
    if (sound->length() > MAX_EFFECT_FRAMES) throw std::runtime_error(path.string() + ": lasts longer than 30 s");
    return sound;
}

platform::core::Preload<std::shared_ptr<Mp3Sound>>& preloads() {
    static platform::core::Preload<std::shared_ptr<Mp3Sound>> p;
    return p;
}

}  // namespace

void GameSound::preloadSoundSet() {
    const auto dir = platform::system::Paths::dataDir();
    if (dir.empty()) return;
    for (std::string_view name : SOUND_SET) {
        const auto path = dir / name;
        // The key must equal the path string directoryLoader() builds, or the preloaded sound is
        // not found. The path is captured by value because it goes out of scope with each turn of
        // the loop.
        preloads().start(path.string(), [path] { return readSound(path); });
    }
}

// An empty loader restores the default one, which reads from the data directory.
void GameSound::setSoundLoader(SoundLoader l) { loader() = l ? std::move(l) : SoundLoader(fromDataDir); }

GameSound::SoundLoader GameSound::directoryLoader(std::filesystem::path dataDir) {
    return [dir = std::move(dataDir)](const std::string& fileName) -> std::shared_ptr<Mp3Sound> {
        const auto path = dir / fileName;
        // A preloaded sound is moved out and used; otherwise the file is read now, and
        // readSound()'s exceptions reach the caller.
        if (auto early = preloads().take(path.string())) return std::move(*early);
        return readSound(path);
    };
}

GameSound::GameSound() : SampleDataSound(READLEN) {}

GameSound::~GameSound() = default;

// Releases the previous sound first, so after a failed load the object has no source rather than
// the old one.
void GameSound::loadEx(const std::string& fileName) {
    finalize();
    filename = fileName;
    _startPosition = -1;
    // finalize() keeps this copy, and initialise() fills it only when it is empty; without the
    // clearing, the previous sound's samples would be played.
    _bytes.clear();
    _bytesPoint = 0;
    // finalize() removes the listener only if a channel was opened. A sound loaded but not played
    // still has it, and a second one would fill each block twice.
    if (_sampleToken == platform::core::NO_LISTENER) {
        _sampleToken = on<SampleDataEvent>(SampleDataEvent::SAMPLE_DATA,
                                           [this](SampleDataEvent& e) { onSampleData(e); });
    }
    const bool known = std::find(SOUND_SET.begin(), SOUND_SET.end(), fileName) != SOUND_SET.end();
    if (!known) throw std::runtime_error("cannot load " + fileName);
    // A shipped file that is missing or damaged fails with the loader's reason.
    std::shared_ptr<Mp3Sound> source = loader() ? loader()(fileName) : nullptr;
    if (!source) throw std::runtime_error("cannot load " + fileName);
    _source = std::move(source);
    initialise();
}

// Finds the length by reading the source through to its end. A chunk that comes back short marks
// the end: 2.5 chunks of sound take two full reads and a half one, and an exact multiple takes one
// more read that yields 0.
void GameSound::initialise() {
    std::int64_t length = 0;
    std::vector<float> scratch;
    scratch.reserve(static_cast<std::size_t>(MEASURE_CHUNK) * platform::audio::CHANNELS);
    for (;;) {
        scratch.clear();
        const std::int64_t n = _source->extract(scratch, MEASURE_CHUNK, length);
        length += n;
        if (n < MEASURE_CHUNK) break;
    }
    if (notCut) {
        _startPosition = 0;
        _endPosition = length;
    } else {
        _startPosition = CUT_START;
        // A sound shorter than both cuts together gets an end before its start; the copy below and
        // onSampleData() both check for that and read nothing.
        _endPosition = length - CUT_END;
    }
    _readPosition = _startPosition;
    if (playing) openChannel();
    if (preloaded && _bytes.empty() && _endPosition > _startPosition) {
        _source->extract(_bytes, _endPosition - _startPosition, _startPosition);
        _bytesPoint = 0;
    }
    dispatchEventWith(LOADED);
}

// A loopCount of 0 plays once, 2 plays three times in all, and a negative one repeats until
// stopped. Before the sound is initialised only the request is stored.
void GameSound::playEx(double startTime, int loopCount) {
    _loopCount = loopCount;
    _startTime = startTime;
    playing = true;
    _bytesPoint = 0;
    if (initialised()) {
        _readPosition = _startPosition;
        openChannel();
    }
}

void GameSound::openChannel() {
    if (!_transform) _transform.emplace();
    // A volume set while no transform existed was only stored in _volume; it takes effect here,
    // before the channel starts.
    _transform->volume = _volume;
    // Only the newest channel is fed: an earlier one would draw from the same read position.
    if (_channel) _channel->stop();
    _channel = play(_startTime, *_transform);
}

void GameSound::stopEx() {
    if (_channel) _channel->stop();
    // Without this, a later loadEx() would start playing on its own. The source stays, so playEx()
    // can start again.
    playing = false;
}

void GameSound::setVolume(double value) {
    _volume = value;
    if (_transform) {
        _transform->volume = value;
        if (_channel) _channel->setSoundTransform(*_transform);
    }
}

// May be called repeatedly, as each part is released only if present. The playing flag is left
// alone, so a sound replaced while playing starts again once the new one is loaded.
void GameSound::finalize() {
    if (_channel) {
        _channel->stop();
        removeEventListener(_sampleToken);
        _sampleToken = platform::core::NO_LISTENER;
        close();
        _channel.reset();
        _transform.reset();
    }
    if (_source) {
        _source->close();
        _source.reset();
    }
}

std::size_t GameSound::bytesLength() const { return _bytes.size() * sizeof(float); }

// Appends up to one block to the event's data, from the source directly or, when preloaded, from
// the copy in memory. Passes are joined within a block: with 1000-frame blocks, a 300-frame sound
// and a _loopCount of 1, it gives 600 frames and stops.
void GameSound::onSampleData(SampleDataEvent& e) {
    if (!preloaded) {
        std::int64_t inBlock = 0;
        // True at once if an earlier block already read part of this pass. Otherwise a pass ending
        // exactly on a block boundary would look empty here, and its remaining loops would be
        // lost.
        bool readInPass = _readPosition > _startPosition;
        while (inBlock < READLEN) {
            const std::int64_t want = std::min(_endPosition - _readPosition, READLEN - inBlock);
            const std::int64_t n = (want > 0 && _source) ? _source->extract(e.data, want, _readPosition) : 0;
            inBlock += n;
            _readPosition += n;
            if (n > 0) readInPass = true;
            if (inBlock < READLEN) {
                // A pass that gave nothing would loop for ever: the sound has ended.
                if (_loopCount == 0 || !readInPass) break;
                // Only a positive count runs down; a negative one stays negative and so loops
                // without end.
                if (_loopCount > 0) --_loopCount;
                _readPosition = _startPosition;
                readInPass = false;
            }
        }
        return;
    }
    // With an empty copy and a negative _loopCount the loop below would never finish.
    if (_bytes.empty()) return;
    constexpr std::int64_t blockFrames = BLOCK_BYTES / static_cast<std::int64_t>(platform::audio::BYTES_PER_FRAME);
    // Positions count frames while _bytes holds single floats, hence the division here and the
    // multiplications by CHANNELS below.
    const auto copyFrames = static_cast<std::int64_t>(_bytes.size() / platform::audio::CHANNELS);
    std::int64_t inBlock = 0;
    while (inBlock < blockFrames) {
        const std::int64_t n = std::min(blockFrames - inBlock, copyFrames - _bytesPoint);
        if (n > 0) {
            const auto first = _bytes.begin() + static_cast<std::ptrdiff_t>(_bytesPoint * platform::audio::CHANNELS);
            e.data.insert(e.data.end(), first, first + static_cast<std::ptrdiff_t>(n * platform::audio::CHANNELS));
            inBlock += n;
            _bytesPoint += n;
        }
        if (inBlock < blockFrames) {
            if (_loopCount == 0) break;
            if (_loopCount > 0) --_loopCount;
            _bytesPoint = 0;
        }
    }
}

}  // namespace tambrisk::game
